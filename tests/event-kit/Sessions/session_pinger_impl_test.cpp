/*
 * Drives a session pinger against a loopback HTTP server and checks when its pings leave, which
 * headers they carry and what ends the cycle. Game time moves 0.1 s per stepped frame, while the
 * server answers in wall time, so the frame at which an answer arrives is not fixed. The timing
 * tests therefore step until nothing is in flight, take that frame as the completion, and measure
 * the next send from there by watching the network's in-flight count.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "event-kit/Sessions/session_pinger_impl.h"
#include "tests/event-kit/event_kit_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::Kit::EventKit::Sessions {
namespace {

using Kit::BaseKit::Devices::DeviceTarget;
using pulley::testing::LoopbackHttpServer;
using ::testing::ElementsAre;
using testing::KitWorld;
using ::testing::Pair;

const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A test holds the pinger from Make in a local, so it is destroyed before the world and the server
// it was built on.
struct SessionPingerTest : ::testing::Test {
    KitWorld kit;
    LoopbackHttpServer server;

    std::unique_ptr<SessionPingerImpl> Make(DeviceTarget target = DeviceTarget::Android,
                                            int delay = 10) {
        return std::make_unique<SessionPingerImpl>(kit.host, kId, server.Url("/ping"),
                                                   "pilot_titles", target, delay);
    }
    /// Frame times at which a ping was handed to the network (one in flight after the frame).
    std::vector<double> SendTimes(int frames) {
        std::vector<double> times;
        // Starting from the current count keeps a ping that is already out from being taken for a
        // new one. A send shows as a rise from zero: counts 0 then 1 record the frame's time, 1
        // then 1 record nothing.
        std::size_t before = kit.net->InFlightCount();
        for (int i = 0; i < frames; ++i) {
            kit.step.Frame();
            const std::size_t now = kit.net->InFlightCount();
            if (now > 0 && before == 0) {
                times.push_back(kit.Now());
            }
            before = now;
        }
        return times;
    }
};

TEST_F(SessionPingerTest, StartPingSendsTheFirstPingBeforeItReturns) {
    auto pinger = Make();
    pinger->StartPing();
    // No frame has been stepped yet, so the count of 1 can come from StartPing alone.
    EXPECT_EQ(kit.net->InFlightCount(), 1u) << "handed to the network inside the call";
    ASSERT_TRUE(kit.StepUntil([&] { return kit.net->InFlightCount() == 0; }));
    ASSERT_EQ(server.RequestCount(), 1u);
    const pulley::testing::RecordedRequest got = server.Requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/ping");
    EXPECT_EQ(got.body, "") << "no body";
    EXPECT_EQ(got.Header("Content-Type"), "") << "no content type";
    // ElementsAre compares position by position, so the order of the headers is checked along with
    // their values.
    EXPECT_THAT(testing::OwnHeaders(got),
                ElementsAre(Pair("X-Installation-Id", kId),
                            Pair("X-Server-App-Key", "pilot_titles"),
                            Pair("X-Device-Type", "android"), Pair("X-App-Version", "1.0.0"),
                            Pair("X-Sdk-Version", "pulley-1.00.00")));
}

TEST_F(SessionPingerTest, TheNextPingFollowsTheRequestsCompletionByTheDelay) {
    auto pinger = Make();
    pinger->StartPing();
    // The first ping completes at some frame (when the loopback server's answer arrives); the
    // second goes out 10 s of game time later, not 10 s after the first was sent.
    ASSERT_TRUE(kit.StepUntil([&] { return kit.net->InFlightCount() == 0; }));
    const double completed = kit.Now();
    // 101 frames span 10.1 s, which takes in the ping due after 10 s with one frame to spare and
    // ends long before another could follow.
    const std::vector<double> sent = SendTimes(101);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0], completed + 10.0, 1e-6);
}

TEST_F(SessionPingerTest, ASlowAnswerDelaysTheNextPing) {
    server.SetHandler([](const pulley::testing::RecordedRequest&) {
        pulley::testing::CannedResponse response;
        response.delaySeconds = 0.5; // wall time: the pump waits for it over a few frames
        return response;
    });
    auto pinger = Make(DeviceTarget::Android, 1);
    pinger->StartPing();
    // The first ping is in flight when the count starts, so it is not among the times returned.
    EXPECT_TRUE(SendTimes(3).empty()) << "no second ping while the first is unanswered";
    ASSERT_TRUE(kit.StepUntil([&] { return kit.net->InFlightCount() == 0; }));
    const double answered = kit.Now();
    // 11 frames make 1.1 s, just past the delay of 1 s given to Make.
    const std::vector<double> sent = SendTimes(11);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0], answered + 1.0, 1e-6);
}

TEST_F(SessionPingerTest, APingThatIsNeverAnsweredIsAbortedAfterThirtySeconds) {
    // The server takes the connection and never answers: after 30 s of game time the ping is
    // aborted, and the next one follows after the delay, so the pings go on.
    server.SetHandler([](const pulley::testing::RecordedRequest&) { return testing::Hang(); });
    auto pinger = Make(DeviceTarget::Android, 10);
    const double start = kit.Now();
    pinger->StartPing();
    // Sent at 0 s, aborted at 30 s, sent at 40 s, aborted at 70 s, sent at 80 s. The first send
    // precedes the measuring, which leaves two, and the third ping is 6 s old at the end, well
    // short of its abort.
    const std::vector<double> sent = SendTimes(860); // 86 s
    ASSERT_EQ(sent.size(), 2u) << "pings after 40 s and 80 s";
    EXPECT_NEAR(sent[0], start + 30.0 + 10.0, 1e-6);
    EXPECT_NEAR(sent[1], start + 80.0, 1e-6);
    EXPECT_EQ(kit.net->InFlightCount(), 1u) << "only the latest ping is out; the others aborted";
    EXPECT_TRUE(pinger->IsPinging());
}

TEST_F(SessionPingerTest, ATimeScaleOfZeroHoldsThePings) {
    auto pinger = Make(DeviceTarget::Android, 1);
    kit.world.GetClock().SetTimeScale(0.0f);
    pinger->StartPing();
    // The immediate ping went out inside StartPing in spite of the time scale. What stands still
    // is the delay after it, which counts scaled time.
    EXPECT_TRUE(SendTimes(60).empty());
    kit.world.GetClock().SetTimeScale(1.0f);
    EXPECT_FALSE(SendTimes(20).empty());
}

TEST_F(SessionPingerTest, StartingTwiceLeavesOneRoutineAndSendsTwoImmediatePings) {
    auto pinger = Make();
    pinger->StartPing();
    pinger->StartPing();
    EXPECT_EQ(kit.net->InFlightCount(), 2u);
    kit.StepUntil([&] { return kit.net->InFlightCount() == 0; });
    const double completed = kit.Now();
    const std::vector<double> sent = SendTimes(110);
    ASSERT_EQ(sent.size(), 1u) << "one routine pings on";
    // The routine waits for one of the two requests, but `completed` is the frame by which both
    // are done. If the other one finishes last, the next ping comes a little earlier than 10 s
    // after `completed`, hence a tolerance of two frames.
    EXPECT_NEAR(sent[0], completed + 10.0, 0.2 + 1e-6);
}

TEST_F(SessionPingerTest, StopPingStopsTheCycleAndDoesNothingBeforeAStart) {
    auto pinger = Make(DeviceTarget::Ios, 1);
    pinger->StopPing();
    EXPECT_FALSE(pinger->IsPinging());
    pinger->StartPing();
    EXPECT_TRUE(pinger->IsPinging());
    pinger->StopPing();
    EXPECT_FALSE(pinger->IsPinging());
    EXPECT_EQ(kit.net->InFlightCount(), 1u) << "the ping sent is not aborted";
    // 50 frames are 5 s, several times the delay of 1 s, so a routine still running would have had
    // time to ping again.
    EXPECT_TRUE(SendTimes(50).empty());
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("X-Device-Type"), "ios");
}

TEST_F(SessionPingerTest, AnUnsupportedTargetFailsAtTheFirstPing) {
    // Making the pinger succeeds even for this target. The error appears when StartPing builds the
    // first request, and it is logged rather than thrown to the caller.
    auto pinger = Make(DeviceTarget::NotSupported);
    pulley::ScopedLogCapture log;
    pinger->StartPing();
    EXPECT_FALSE(pinger->IsPinging()) << "the error ended the routine";
    EXPECT_EQ(kit.net->InFlightCount(), 0u);
    EXPECT_EQ(log.Count(pulley::LogLevel::Error), 1u);
}

TEST_F(SessionPingerTest, RefusesNullArgumentsInOrder) {
    using Kit::BaseKit::Utils::NullArgumentError;
    // Here every argument that can be null is; the calls below leave out one each. The constructor
    // throws, so the placeholder texts are never used for a request.
    EXPECT_THROW(SessionPingerImpl(nullptr, std::nullopt, std::nullopt, std::nullopt,
                                   DeviceTarget::Android, 10),
                 NullArgumentError);
    EXPECT_THROW(SessionPingerImpl(kit.host, std::nullopt, "u", "x", DeviceTarget::Android, 10),
                 NullArgumentError);
    EXPECT_THROW(SessionPingerImpl(kit.host, kId, std::nullopt, "x", DeviceTarget::Android, 10),
                 NullArgumentError);
    EXPECT_THROW(SessionPingerImpl(kit.host, kId, "u", std::nullopt, DeviceTarget::Android, 10),
                 NullArgumentError);
}

} // namespace
} // namespace Talvo::Kit::EventKit::Sessions
