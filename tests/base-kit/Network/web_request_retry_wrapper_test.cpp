/*
 * Runs the retry wrapper against an HTTP server on the loopback interface, while game time moves
 * only by stepped frames. A wrapper makes its first request when it is created; its send routine
 * then sends it, watches a limit per try and one for the whole send, and pauses before it replaces
 * a failed request with a new one. The network server and the clock belong to the world, so a test
 * steps frames until the routine ends. It then compares the wrapper's status and number of tries
 * with the counts kept by the creator and the server.
 */
#include "base-kit/Network/web_request_retry_wrapper.h"
#include "base-kit/Utils/precondition.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/stepper.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Talvo::Kit::BaseKit::Network {
namespace {

using pulley::testing::CannedResponse;
using pulley::testing::LoopbackHttpServer;
using pulley::testing::RecordedRequest;

// Has no behaviour of its own; it is there because a routine is started on a component.
struct Host : pulley::Component {};

CannedResponse Hang() {
    CannedResponse response;
    response.hang = true;
    return response;
}

struct RetryWrapperTest : ::testing::Test {
    pulley::World world;
    // 0.1 s of game time per frame; the pump waits at most 5 ms of wall time, so 30 s of game
    // time against a server that never answers pass in a fraction of a second.
    pulley::testing::Stepper step{world, 0.1};
    pulley::NetServer& net =
        world.EmplaceServer<pulley::NetServer>(world, pulley::NetSettings{0.005, true, 5.0});
    Host& host = world.CreateObject("host").AddComponent<Host>();
    int made = 0;

    // The creator owns a copy of the URL because it is called again for later tries, and made
    // counts these calls. The defaults are 15 s per try and 30 s in all, and an empty retry
    // function leaves the decision to the wrapper.
    std::shared_ptr<WebRequestRetryWrapper>
    Make(const std::string& url, int perTry = 15, int total = 30,
         WebRequestRetryWrapper::RequestShouldRetry retry = {}) {
        return WebRequestRetryWrapper::Create(
            world,
            [this, url] {
                ++made;
                auto request = std::make_shared<pulley::HttpRequest>("POST", url);
                request->SetBody("{}");
                return request;
            },
            std::move(retry), perTry, total);
    }
    /// Runs the send to its end (at most 2000 frames: 200 s of game time).
    pulley::RoutineHandle Send(WebRequestRetryWrapper& wrapper) {
        return host.StartRoutine(wrapper.SendWebRequest());
    }
    void RunToEnd(const pulley::RoutineHandle& send) {
        // The frame bound turns a routine that never ends into a failed test instead of an endless
        // loop. The longest wait needed with the default limits is 30 s, or 300 frames.
        for (int i = 0; i < 2000 && send.IsRunning(); ++i) {
            step.Frame();
        }
        // A failing ASSERT in a helper returns from the helper alone, so the checks in the calling
        // test still run after it.
        ASSERT_FALSE(send.IsRunning()) << "the send did not end";
    }
    // This is game time in seconds, not wall time, so it stands still between steps and follows
    // the time scale.
    double Now() const { return world.GetClock().TimeAsDouble(); }
};

TEST_F(RetryWrapperTest, ASuccessfulFirstTryEndsWithNone) {
    // The wrapper makes its first request at once and sends it when the routine starts.
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(200, "OK", "fine"); });
    auto wrapper = Make(server.Url("/ev"));
    EXPECT_EQ(made, 1) << "the creator is called by the constructor";
    EXPECT_FALSE(wrapper->Request()->IsSent()) << "nothing is sent yet";
    const pulley::RoutineHandle send = Send(*wrapper);
    EXPECT_TRUE(wrapper->Request()->IsSent()) << "the first step sends";
    RunToEnd(send);
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::None);
    EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
    EXPECT_FALSE(wrapper->TimedOut());
    EXPECT_EQ(wrapper->Request()->ResponseText(), "fine");
    EXPECT_EQ(made, 1);
}

TEST_F(RetryWrapperTest, A503IsRetriedAfterAOneSecondPauseWithAFreshRequest) {
    std::atomic<int> calls{0};
    LoopbackHttpServer server([&](const RecordedRequest&) {
        return ++calls == 1 ? CannedResponse::With(503, "Service Unavailable")
                            : CannedResponse::With(200, "OK", "second");
    });
    auto wrapper = Make(server.Url("/ev"));
    // Holding the first request lets the loop below notice its replacement by comparing pointers.
    // It also keeps its memory in use, so a new request cannot appear at the same address.
    const auto first = wrapper->Request();
    const pulley::RoutineHandle send = Send(*wrapper);
    while (!first->IsDone()) {
        step.Frame();
    }
    const double failedAt = Now();
    // The pause: one second of game time without a new request.
    while (wrapper->Request() == first) {
        step.Frame();
        // The slack is half a frame. The tenth frame of the pause reaches 1.0 s and passes, while
        // an eleventh would reach 1.1 s and fail.
        ASSERT_LT(Now(), failedAt + 1.05) << "the retry is due one second after the failure";
    }
    // The tolerance just absorbs the rounding from adding up steps of 0.1.
    EXPECT_NEAR(Now(), failedAt + 1.0, 1e-6);
    RunToEnd(send);
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::None);
    EXPECT_EQ(wrapper->currentNumberOfTry(), 2);
    EXPECT_EQ(wrapper->Request()->ResponseText(), "second");
    EXPECT_EQ(made, 2);
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(RetryWrapperTest, A404EndsAtOnceWithHttpError) {
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(404, "Not Found"); });
    auto wrapper = Make(server.Url("/ev"));
    RunToEnd(Send(*wrapper));
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::HttpError);
    EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
    EXPECT_EQ(wrapper->Request()->StatusCode(), 404);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(RetryWrapperTest, AServerThatNeverAnswersEndsWithTimeOutAfterTwoTries) {
    // 15 s per try, 30 s in all: the first try is cut at 15 s, the second starts after the 1 s
    // pause (16 s) and is cut by the total limit at 30 s.
    LoopbackHttpServer server([](const RecordedRequest&) { return Hang(); });
    auto wrapper = Make(server.Url("/ev"));
    const double start = Now();
    RunToEnd(Send(*wrapper));
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::TimeOut);
    EXPECT_TRUE(wrapper->TimedOut());
    EXPECT_EQ(wrapper->currentNumberOfTry(), 2);
    // The tolerance is far below the frame length of 0.1 s, so ending a single frame early or late
    // would fail.
    EXPECT_NEAR(Now() - start, 30.0, 1e-3) << "the frame at which 30 s have passed";
    EXPECT_FALSE(wrapper->Request()->IsDone()) << "a try cut by a limit is left running";
    EXPECT_EQ(net.InFlightCount(), 1u) << "the first try was aborted when it was replaced";
    wrapper.reset();
    EXPECT_EQ(net.InFlightCount(), 0u) << "releasing the wrapper stops the last try";
}

TEST_F(RetryWrapperTest, TimedOutTriesAreRetriedUntilFiveWereStarted) {
    // 2 s per try, 100 s in all: tries start at 0, 3, 6, 9 and 12 s (2 s each plus the pause);
    // the fifth is cut at 14 s and not retried: TimeOut.
    LoopbackHttpServer server([](const RecordedRequest&) { return Hang(); });
    // Five tries with their pauses take less than 15 s, so the total limit of 100 s cannot be what
    // ends this send.
    auto wrapper = Make(server.Url("/ev"), 2, 100);
    const double start = Now();
    RunToEnd(Send(*wrapper));
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::TimeOut);
    EXPECT_EQ(wrapper->currentNumberOfTry(), 5);
    EXPECT_TRUE(wrapper->TimedOut());
    EXPECT_NEAR(Now() - start, 14.0, 1e-3);
}

TEST_F(RetryWrapperTest, ARefusedConnectionEndsWithNetWorkErrorWithoutRetry) {
    int closedPort;
    {
        // The server exists just long enough to obtain a port number. Once the block ends nothing
        // listens there, so the connection is refused and not left waiting.
        LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    auto wrapper = Make("http://127.0.0.1:" + std::to_string(closedPort) + "/ev");
    RunToEnd(Send(*wrapper));
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::NetWorkError);
    EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
    EXPECT_EQ(made, 1);
}

TEST_F(RetryWrapperTest, AFailureWhileTheNetworkIsUnreachableIsNoInternetConnection) {
    LoopbackHttpServer server;
    // The server is up, and its count of 0 shows that the request did not reach it. The request
    // itself reports a network error; the unreachable network turns that into NoInternetConnection
    // instead of NetWorkError.
    net.SetReachable(false);
    auto wrapper = Make(server.Url("/ev"));
    RunToEnd(Send(*wrapper));
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::NoInternetConnection);
    EXPECT_TRUE(wrapper->Request()->HasNetworkError());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RetryWrapperTest, AbortDuringThePauseEndsCanceledWithoutAnotherTry) {
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(503, "Service Unavailable"); });
    auto wrapper = Make(server.Url("/ev"));
    const pulley::RoutineHandle send = Send(*wrapper);
    while (!wrapper->Request()->IsDone()) {
        step.Frame();
    }
    step.Frame(); // inside the pause now
    // The request is already done, so the abort has to stop the waiting retry and not a transfer.
    wrapper->Abort();
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::Canceled) << "at once";
    RunToEnd(send);
    // Twenty frames are 2 s, twice the pause, so a retry that was still pending would show in the
    // counts below.
    step.Frames(20);
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::Canceled);
    EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(RetryWrapperTest, AbortDuringATryStopsItsRequest) {
    LoopbackHttpServer server([](const RecordedRequest&) { return Hang(); });
    auto wrapper = Make(server.Url("/ev"));
    const pulley::RoutineHandle send = Send(*wrapper);
    // After 0.3 s the try is far from its 15 s limit, so the request is still in flight when it is
    // aborted.
    step.Frames(3);
    wrapper->Abort();
    // Checked before another frame is stepped: Abort itself finishes the request and does not
    // leave that to the routine.
    EXPECT_TRUE(wrapper->Request()->IsDone());
    RunToEnd(send);
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::Canceled);
    EXPECT_EQ(net.InFlightCount(), 0u);
}

TEST_F(RetryWrapperTest, TheRetryDecisionCanBeReplaced) {
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(503, "Service Unavailable"); });
    int asked = 0;
    // The wrapper's own decision would retry a 503. Answering false ends the send after one
    // question, and the result is reported by the answer that came in.
    auto wrapper = Make(server.Url("/ev"), 15, 30, [&](const WebRequestRetryWrapper& w) {
        ++asked;
        EXPECT_EQ(w.Request()->StatusCode(), 503);
        return false;
    });
    RunToEnd(Send(*wrapper));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::HttpError);
}

TEST_F(RetryWrapperTest, AServerErrorIsRetriedUntilTheTotalLimit) {
    // Each 503 is answered within a frame or a few; the retries go on for 30 s of game time.
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(500, "Internal Server Error"); });
    auto wrapper = Make(server.Url("/ev"));
    const double start = Now();
    RunToEnd(Send(*wrapper));
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::TimeOut);
    EXPECT_GE(Now() - start, 30.0 - 1e-3);
    // With a pause of about 1 s between tries there is room for well over five within 30 s. Five
    // is the bound for tries that timed out, and it does not apply here.
    EXPECT_GT(wrapper->currentNumberOfTry(), 5) << "server errors have no try limit";
}

TEST_F(RetryWrapperTest, ATimeScaleOfZeroFreezesTheLimits) {
    LoopbackHttpServer server([](const RecordedRequest&) { return Hang(); });
    // The limits are 1 s and 2 s, so the 10 s of real time below would pass both if they were
    // measured by the wall clock.
    auto wrapper = Make(server.Url("/ev"), 1, 2);
    world.GetClock().SetTimeScale(0.0f);
    const pulley::RoutineHandle send = Send(*wrapper);
    step.Frames(100); // 10 s of real time
    EXPECT_TRUE(send.IsRunning());
    EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
    // Game time runs again from here: the first try is cut after 1 s, and the pause that follows
    // uses up the rest of the 2 s.
    world.GetClock().SetTimeScale(1.0f);
    RunToEnd(send);
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::TimeOut);
}

TEST_F(RetryWrapperTest, AnAnswerThatArrivesAsALimitIsReachedCountsByTheAnswer) {
    // One frame jumps past the per-try limit (20 s) or past both limits (40 s); the 200 arrives
    // in that frame's network phase, before the wrapper looks. A delivered request reported as
    // timed out would be sent again (or its batch kept and posted twice).
    world.GetClock().SetMaximumDeltaTime(100.0f);
    for (const double frameSeconds : {20.0, 40.0}) {
        LoopbackHttpServer server(
            [](const RecordedRequest&) { return CannedResponse::With(200, "OK", "taken"); });
        // The fixture's wait of 5 ms could end before the answer is in, and this test needs the
        // answer within the one long frame.
        net.SetMaxWaitPerFrame(5.0); // the pump returns as soon as the answer is in
        made = 0;
        auto wrapper = Make(server.Url("/ev"));
        const pulley::RoutineHandle send = Send(*wrapper);
        step.Frame(frameSeconds);
        // The case is meaningful only if the answer came in during that frame, so the test stops
        // here when it did not.
        ASSERT_TRUE(wrapper->Request()->IsDone()) << frameSeconds;
        RunToEnd(send);
        EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::None) << frameSeconds;
        EXPECT_FALSE(wrapper->TimedOut()) << frameSeconds;
        EXPECT_EQ(wrapper->currentNumberOfTry(), 1) << frameSeconds;
        EXPECT_EQ(made, 1) << frameSeconds;
        EXPECT_EQ(server.RequestCount(), 1u) << frameSeconds;
    }
}

TEST_F(RetryWrapperTest, AFailedAnswerAtTheTotalLimitIsReportedAsThatFailure) {
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(503, "Service Unavailable"); });
    net.SetMaxWaitPerFrame(5.0);
    world.GetClock().SetMaximumDeltaTime(100.0f);
    auto wrapper = Make(server.Url("/ev"));
    const pulley::RoutineHandle send = Send(*wrapper);
    // One frame of 40 s passes both the 15 s and the 30 s limit. A 503 would otherwise be retried,
    // but with the total used up the send ends with the status of the answer.
    step.Frame(40.0);
    RunToEnd(send);
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::HttpError);
    EXPECT_FALSE(wrapper->TimedOut()) << "the try was answered";
    EXPECT_EQ(wrapper->Request()->StatusCode(), 503);
    EXPECT_EQ(wrapper->currentNumberOfTry(), 1) << "no time is left for a retry";
}

// Switches the network off in the update phase of the frame whose network phase finished the
// request: between the answer and the wrapper's look at it.
struct NetworkSwitch : pulley::Component {
    std::shared_ptr<pulley::HttpRequest> watched;
    void Update() override {
        if (watched && watched->IsDone()) {
            GetWorld().GetServer<pulley::NetServer>().SetReachable(false);
            // Letting go of the request makes the switch act once; the wrapper keeps its own
            // pointer to it.
            watched.reset();
        }
    }
};

TEST_F(RetryWrapperTest, AnAnswerThatArrivedBeforeTheNetworkWentOffIsADelivery) {
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(200, "OK", "taken"); });
    NetworkSwitch& networkSwitch = world.CreateObject("switch").AddComponent<NetworkSwitch>();
    auto wrapper = Make(server.Url("/ev"));
    // Taken before the send starts, while the wrapper still holds its first request, which is the
    // one to watch.
    networkSwitch.watched = wrapper->Request();
    RunToEnd(Send(*wrapper));
    // Makes sure the switch did act; otherwise the checks below would pass without the network
    // having gone off.
    ASSERT_FALSE(net.IsReachable());
    // The outcome follows from the finished request and not from whether the network is reachable
    // when the wrapper looks.
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::None);
    EXPECT_EQ(wrapper->Request()->ResponseText(), "taken");
}

TEST_F(RetryWrapperTest, ARedirectEndsAtOnceWithHttpError) {
    LoopbackHttpServer server([](const RecordedRequest&) {
        CannedResponse response = CannedResponse::With(302, "Found");
        // Following this header would bring a second request to the same server, which the count
        // at the end would show.
        response.headers.emplace_back("Location", "/elsewhere");
        return response;
    });
    auto wrapper = Make(server.Url("/ev"));
    RunToEnd(Send(*wrapper));
    EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::HttpError);
    EXPECT_EQ(wrapper->Request()->StatusCode(), 302);
    EXPECT_EQ(wrapper->currentNumberOfTry(), 1) << "not retried, not followed";
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(RetryWrapperTest, ClientErrorsAreNotRetried) {
    // Codes 408 and 429 are listed because HTTP clients commonly do retry them; here they end the
    // send like a 400.
    for (const int status : {400, 408, 429}) {
        LoopbackHttpServer server(
            [&](const RecordedRequest&) { return CannedResponse::With(status, "No"); });
        // The fixture's counter runs on over the loop, so it is reset for each status.
        made = 0;
        auto wrapper = Make(server.Url("/ev"));
        RunToEnd(Send(*wrapper));
        EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::HttpError) << status;
        EXPECT_EQ(wrapper->Request()->StatusCode(), status);
        EXPECT_EQ(made, 1) << status;
    }
}

TEST_F(RetryWrapperTest, RefusesAnEmptyCreator) {
    EXPECT_THROW(WebRequestRetryWrapper::Create(world, nullptr, nullptr, 15, 30),
                 Utils::NullArgumentError);
    // Here the creator exists but returns null. Create calls it at once for the first request, so
    // the error comes from Create and not later from the send routine.
    EXPECT_THROW(WebRequestRetryWrapper::Create(
                     world, [] { return nullptr; }, nullptr, 15, 30),
                 std::logic_error);
}

} // namespace
} // namespace Talvo::Kit::BaseKit::Network
