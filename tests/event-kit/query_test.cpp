/*
 * Drives a POST routine against a loopback server and checks both the request that arrives and the
 * result that comes back. Post starts the routine on the kit's host, RunToEnd steps the world
 * until it has ended, and the callback collects results for the test to inspect. The server's
 * handler chooses the reply, which lets a test stage a success, an error, or an error followed by
 * a success.
 */
#include "event-kit/query.h"
#include "tests/event-kit/event_kit_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

namespace Talvo::Kit::EventKit {
namespace {

using pulley::testing::CannedResponse;
using pulley::testing::LoopbackHttpServer;
using pulley::testing::RecordedRequest;
using ::testing::ElementsAre;
using testing::KitWorld;
using ::testing::Pair;

struct QueryTest : ::testing::Test {
    KitWorld kit;
    std::vector<QueryResult> results;

    // Returns while the request is still under way. Results are appended and not overwritten, so
    // their count shows whether the callback ran once, more often or not at all.
    pulley::RoutineHandle Post(const std::string& url, const std::string& body,
                               bool withCallback = true) {
        Query::Callback callback;
        if (withCallback) {
            callback = [this](const QueryResult& result) { results.push_back(result); };
        }
        return kit.host->StartRoutine(Query::POST(kit.world, url, body, "k3y", callback));
    }
    // The limit turns a request that hangs into a failure. ASSERT leaves only this helper, so the
    // tests make their own ASSERT on the counts before they index into results.
    void RunToEnd(const pulley::RoutineHandle& post) {
        ASSERT_TRUE(kit.StepUntil([&] { return !post.IsRunning(); }, 2000));
    }
};

TEST_F(QueryTest, PostsTheBodyWithTheKitHeadersInOrder) {
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(200, "OK", "{}"); });
    // "é" is two bytes in UTF-8 and "🚀" four: 1 + 2 + 1 + 4 + 1 = 9 bytes.
    const std::string body = "\"\xC3\xA9 \xF0\x9F\x9A\x80\"";
    RunToEnd(Post(server.Url("/ev"), body));
    ASSERT_EQ(server.RequestCount(), 1u);
    const RecordedRequest got = server.Requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/ev");
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.Header("Content-Length"), "9");
    // ElementsAre fixes the order and the whole list, so an added, missing or moved header fails.
    // The User-Agent value is the app id, device type and version joined by hyphens.
    EXPECT_THAT(testing::OwnHeaders(got),
                ElementsAre(Pair("Content-Type", "application/json"),
                            Pair("X-APP-ID", "com.talvo.skyqueue"),
                            Pair("X-Device-Type", "android"), Pair("X-App-Version", "1.0.0"),
                            Pair("X-App-Key", "k3y"),
                            Pair("User-Agent", "com.talvo.skyqueue-android-1.0.0")));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].IsSuccess);
    EXPECT_EQ(results[0].ResponseString, "{}");
    EXPECT_EQ(results[0].ErrorString, std::nullopt);
}

TEST_F(QueryTest, A500ThenA200GivesOneSuccessWithTheSecondBody) {
    // Atomic because the server may call the handler from a thread other than the test's.
    std::atomic<int> calls{0};
    LoopbackHttpServer server([&](const RecordedRequest&) {
        // The counter is 1 for the first request and 2 for the second, so only the first gets a
        // 500. The routine tries again by itself, and the failed attempt never reaches the
        // callback.
        return ++calls == 1 ? CannedResponse::With(500, "Internal Server Error", "first")
                            : CannedResponse::With(200, "OK", "second");
    });
    RunToEnd(Post(server.Url("/ev"), "{}"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].IsSuccess);
    EXPECT_EQ(results[0].ResponseString, "second");
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(QueryTest, A400GivesTheErrorTextAndNoResponse) {
    LoopbackHttpServer server(
        [](const RecordedRequest&) { return CannedResponse::With(400, "Bad Request", "no"); });
    RunToEnd(Post(server.Url("/ev"), "{}"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].IsSuccess);
    // The error text is the status line; the reply's body, "no", is found in neither field.
    EXPECT_EQ(results[0].ErrorString, "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(results[0].ResponseString, std::nullopt);
}

TEST_F(QueryTest, WithoutACallbackTheRoutineJustEnds) {
    LoopbackHttpServer server;
    RunToEnd(Post(server.Url("/ev"), "{}", false));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(results.empty());
}

TEST_F(QueryTest, NothingHappensUntilTheRoutineRuns) {
    LoopbackHttpServer server;
    {
        // The routine is created but not handed to the host, so the three frames do not advance
        // it. It is destroyed at the end of this scope, before the count is read, so its
        // destruction must not send anything either.
        pulley::Routine post = Query::POST(kit.world, server.Url("/ev"), "{}", "k", nullptr);
        kit.step.Frames(3);
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

// One text argument serves both outcomes: the flag picks the optional that receives it, and the
// other stays empty.
TEST(QueryResult, PutsTheTextWhereTheOutcomeSays) {
    const QueryResult success(true, "body");
    EXPECT_EQ(success.ResponseString, "body");
    EXPECT_EQ(success.ErrorString, std::nullopt);
    const QueryResult failure(false, "error");
    EXPECT_EQ(failure.ResponseString, std::nullopt);
    EXPECT_EQ(failure.ErrorString, "error");
}

} // namespace
} // namespace Talvo::Kit::EventKit
