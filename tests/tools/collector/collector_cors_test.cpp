// The collector and browsers: the game's page on another loopback port may post to it; pages
// from anywhere else may not.
#include "tools/collector/collector.h"
#include "tools/collector/cors.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace skyqueue::collector {
namespace {

// The whole 127.x.x.x range counts as loopback, not just its first address, and the port may be
// left out.
TEST(IsLoopbackOrigin, AcceptsHttpOriginsOnLoopbackHostsOnly) {
    for (const char* origin : {"http://127.0.0.1:8080", "http://127.0.0.1", "http://localhost:3000",
                               "http://[::1]:8080", "http://127.1.2.3:1"}) {
        EXPECT_TRUE(IsLoopbackOrigin(origin)) << origin;
    }
    // Comparing only the start of the origin would accept a loopback name that continues into a
    // foreign domain. Browsers send "null" for pages without a usable origin, such as sandboxed
    // ones. An origin has no path, and an empty or seven-digit port is not a port.
    for (const char* origin :
         {"", "null", "https://127.0.0.1:8080", "http://example.com", "http://127.0.0.1.evil.com",
          "http://localhost.evil.com:80", "http://192.168.1.5:8080", "http://127.0.0.1:80/path",
          "http://127.0.0.1:", "http://127.0.0.1:1234567", "http://[::2]:80", "http://128.0.0.1"}) {
        EXPECT_FALSE(IsLoopbackOrigin(origin)) << origin;
    }
}

// Runs a real collector on its own thread and talks to it over HTTP, setting by hand the headers a
// browser would add.
struct CollectorForPages : ::testing::Test {
    // The process id keeps test processes running at the same time from sharing an output file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("collector-cors-test-" + std::to_string(::getpid()) + ".jsonl");
    std::unique_ptr<Collector> collector;
    std::thread serving;
    std::unique_ptr<httplib::Client> client;

    void SetUp() override {
        CollectorSettings settings;
        // Port 0 lets the system pick a free one; Bind returns the number the client needs.
        settings.port = 0;
        settings.outputFile = file.string();
        collector = std::make_unique<Collector>(settings);
        const int port = collector->Bind();
        serving = std::thread([this] { collector->Serve(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    // Stop has to come before join, or join would wait for a Serve that never returns. The thread
    // must be joined here, since destroying a running std::thread ends the program.
    void TearDown() override {
        collector->Stop();
        serving.join();
        std::filesystem::remove(file);
    }
};

// A browser sends this OPTIONS request before a cross-origin post with a JSON content type or
// custom headers, and posts only if the answer allows it. The origin and the requested headers are
// echoed back.
TEST_F(CollectorForPages, AnswersTheGamePagesPreflight) {
    for (const char* path : {"/ev", "/ping"}) {
        const auto answer =
            client->Options(path, {{"Origin", "http://127.0.0.1:8080"},
                                   {"Access-Control-Request-Method", "POST"},
                                   {"Access-Control-Request-Headers", "content-type,x-app-key"}});
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 204) << path;
        EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
        EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Methods"), "POST, OPTIONS");
        EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Headers"),
                  "content-type,x-app-key");
    }
    EXPECT_EQ(collector->RequestCount(), 0u) << "a preflight is not a request of the game";
}

TEST_F(CollectorForPages, RefusesPagesFromElsewhere) {
    const auto preflight = client->Options(
        "/ev", {{"Origin", "http://example.com"}, {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 403);
    EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));

    // Some cross-origin posts are sent without a preflight, so the post itself must be refused
    // too. Leaving out the allow header would only hide the answer, after the request had been
    // counted.
    const auto post = client->Post("/ev", {{"Origin", "http://example.com"}}, R"({"events":[]})",
                                   "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 403);
    EXPECT_FALSE(post->has_header("Access-Control-Allow-Origin"))
        << "the page may not read the answer";
    EXPECT_EQ(collector->RequestCount(), 0u) << "nor may its post count";
}

TEST_F(CollectorForPages, LetsTheGamePageReadItsAnswers) {
    const auto post = client->Post("/ev", {{"Origin", "http://localhost:8080"}}, R"({"events":[]})",
                                   "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 200);
    EXPECT_EQ(post->get_header_value("Access-Control-Allow-Origin"), "http://localhost:8080");
    EXPECT_EQ(collector->RequestCount(), 1u);

    // No Origin header means the sender is not a page on another origin, so the post is taken and
    // the answer needs no CORS header.
    const auto plain = client->Post("/ping", "", "application/json");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_FALSE(plain->has_header("Access-Control-Allow-Origin"))
        << "the game itself sends no Origin";
}

} // namespace
} // namespace skyqueue::collector
