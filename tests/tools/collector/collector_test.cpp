#include "engine/net/net_server.h"
#include "tests/support/stepper.h"
#include "tools/collector/collector.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace skyqueue::collector {
namespace {

struct CollectorRun : ::testing::Test {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("collector-test-" + std::to_string(::getpid()) + ".jsonl");
    std::ostringstream printed;
    std::unique_ptr<Collector> collector;
    std::thread serving;
    int port = 0;

    void Start(int failFirst = 0, int status = 503, double delaySeconds = 0.0) {
        std::filesystem::remove(file);
        CollectorSettings settings;
        settings.port = 0;
        settings.outputFile = file.string();
        settings.failFirst = failFirst;
        settings.failureStatus = status;
        settings.answerDelaySeconds = delaySeconds;
        settings.log = &printed;
        collector = std::make_unique<Collector>(settings);
        port = collector->Bind();
        serving = std::thread([this] { collector->Serve(); });
    }
    void TearDown() override {
        if (collector) {
            collector->Stop();
        }
        if (serving.joinable()) {
            serving.join();
        }
        std::filesystem::remove(file);
    }

    /// Posts through the engine's own HTTP client, as the game does.
    long Post(const std::string& path, const std::string& body) {
        pulley::World world;
        pulley::testing::Stepper step(world, 0.02);
        auto& net = world.EmplaceServer<pulley::NetServer>(world, pulley::NetSettings{0.02});
        auto request = std::make_shared<pulley::HttpRequest>(
            "POST", "http://127.0.0.1:" + std::to_string(port) + path);
        request->SetRequestHeader("Content-Type", "application/json");
        request->SetRequestHeader("X-App-Key", "k");
        request->SetBody(body);
        net.Send(request);
        for (int i = 0; i < 500 && !request->IsDone(); ++i) {
            step.Frame();
        }
        return request->StatusCode();
    }

    std::vector<nlohmann::json> Lines() {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
};

TEST_F(CollectorRun, PrintsAndKeepsEveryRequestAsAJsonLine) {
    Start();
    EXPECT_EQ(Post("/ev", R"({"events":[]})"), 200);
    EXPECT_EQ(Post("/ping", ""), 200);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["method"], "POST");
    EXPECT_EQ(lines[0]["path"], "/ev");
    EXPECT_EQ(lines[0]["body"], R"({"events":[]})");
    EXPECT_EQ(lines[1]["path"], "/ping");
    bool sawKey = false;
    for (const auto& header : lines[0]["headers"]) {
        sawKey = sawKey || (header[0] == "X-App-Key" && header[1] == "k");
    }
    EXPECT_TRUE(sawKey);
    EXPECT_NE(printed.str().find("POST /ev -> 200"), std::string::npos) << printed.str();
}

TEST_F(CollectorRun, AnswersTheFirstRequestsWithTheFailureStatus) {
    Start(2, 503);
    EXPECT_EQ(Post("/ev", "{}"), 503);
    EXPECT_EQ(Post("/ev", "{}"), 503);
    EXPECT_EQ(Post("/ev", "{}"), 200);
    EXPECT_EQ(collector->RequestCount(), 3u);
}

TEST_F(CollectorRun, ADelayHoldsTheAnswerAfterTheRequestIsKept) {
    Start(0, 503, 0.5);
    pulley::World world;
    pulley::testing::Stepper step(world, 0.02);
    auto& net = world.EmplaceServer<pulley::NetServer>(world, pulley::NetSettings{0.02});
    auto request = std::make_shared<pulley::HttpRequest>(
        "POST", "http://127.0.0.1:" + std::to_string(port) + "/ev");
    request->SetBody("{}");
    net.Send(request);
    for (int i = 0; i < 500 && collector->RequestCount() == 0; ++i) {
        step.Frame();
    }
    ASSERT_EQ(collector->RequestCount(), 1u);
    EXPECT_EQ(Lines().size(), 1u) << "kept before it is answered";
    EXPECT_FALSE(request->IsDone()) << "held";
    for (int i = 0; i < 500 && !request->IsDone(); ++i) {
        step.Frame();
    }
    EXPECT_EQ(request->StatusCode(), 200);
}

TEST_F(CollectorRun, OtherPathsAreNotFound) {
    Start();
    EXPECT_EQ(Post("/other", "{}"), 404);
    EXPECT_TRUE(Lines().empty());
}

} // namespace
} // namespace skyqueue::collector
