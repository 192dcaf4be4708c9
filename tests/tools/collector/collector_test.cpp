/*
 * Runs a collector on a thread of its own and posts to it through the engine's HTTP client, then
 * looks at the three places a request leaves traces: the answer, the JSON lines file and the
 * printed log. CollectorRun covers that setup; CollectorWithDatabase adds a database file and
 * checks its rows as well. Each test calls Start itself, because the settings differ, while
 * TearDown stops and joins whatever was started. Failures are provoked on purpose, by settings or
 * by a trigger in the database, to see what the game would be told.
 */
#include "engine/net/net_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stepper.h"
#include "tests/tools/analytics/analytics_fixture.h"
#include "tools/analytics/collector_database.h"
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

    // Set by Post, for tests that need the answer's text as well as its status.
    std::string lastAnswer;

    // With failFirst at 0 the failure status is never used, so the defaults give a collector that
    // answers normally. The old file is removed first, so that Lines() cannot pick up lines from
    // an earlier run.
    void Start(int failFirst = 0, int status = 503, double delaySeconds = 0.0,
               std::string database = "") {
        std::filesystem::remove(file);
        CollectorSettings settings;
        settings.port = 0;
        settings.outputFile = file.string();
        settings.databaseFile = std::move(database);
        settings.failFirst = failFirst;
        settings.failureStatus = status;
        settings.answerDelaySeconds = delaySeconds;
        settings.log = &printed;
        collector = std::make_unique<Collector>(settings);
        port = collector->Bind();
        serving = std::thread([this] { collector->Serve(); });
    }
    // Both checks are needed: a test that never calls Start, such as
    // DoesNotStartOnAFileThatIsNotADatabase, has neither a collector nor a running thread.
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
        // Each post gets a fresh world, and the request only advances as its frames are stepped.
        // The loop stops after 500 frames, so a lost answer fails the test instead of hanging it.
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
        lastAnswer = request->ResponseText();
        return request->StatusCode();
    }

    // A line that is not valid JSON makes parse throw, which fails the calling test. A file that
    // was never written gives no lines.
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
    // Without this flag the loop would also pass if the header had been dropped altogether, when
    // it should be kept with its value masked. Post sends the key "k", hence "1 characters".
    bool sawKey = false;
    for (const auto& header : lines[0]["headers"]) {
        if (header[0] == "X-App-Key") {
            sawKey = true;
            EXPECT_EQ(header[1], "(hidden, 1 characters)") << "the key itself is never written";
        }
    }
    EXPECT_TRUE(sawKey);
    EXPECT_NE(printed.str().find("POST /ev -> 200"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("X-App-Key: (hidden, 1 characters)"), std::string::npos)
        << printed.str();
}

// With failFirst 2, the first two posts get 503 and the third 200. Failed requests count too,
// which makes 3.
TEST_F(CollectorRun, AnswersTheFirstRequestsWithTheFailureStatus) {
    Start(2, 503);
    EXPECT_EQ(Post("/ev", "{}"), 503);
    EXPECT_EQ(Post("/ev", "{}"), 503);
    EXPECT_EQ(Post("/ev", "{}"), 200);
    EXPECT_EQ(collector->RequestCount(), 3u);
}

// Steps the world by hand because Post returns only once the answer is in. The first loop ends as
// soon as the collector has counted the request, which must fall within the half second that the
// answer is held; the second loop waits for the answer.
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

// Even rounds stop the collector before Serve is called. Odd rounds let Stop race with a thread
// that is just entering Serve, and repeating this gives the two a chance to meet in different
// orders. A lost stop would show as a test that never ends.
TEST(Collector, StopEndsServeWhetherItComesBeforeOrWhileServeStarts) {
    // A test that fails before its collector serves stops it at once; Serve must then not run on.
    for (int round = 0; round < 50; ++round) {
        CollectorSettings settings;
        settings.port = 0;
        settings.outputFile.clear();
        Collector collector(settings);
        collector.Bind();
        if (round % 2 == 0) {
            collector.Stop();
            collector.Serve(); // returns: it was stopped first
        } else {
            std::thread serving([&] { collector.Serve(); });
            collector.Stop();
            serving.join();
        }
    }
}

// An unknown path leaves no line in the file, so stray requests do not mix with the game's.
TEST_F(CollectorRun, OtherPathsAreNotFound) {
    Start();
    EXPECT_EQ(Post("/other", "{}"), 404);
    EXPECT_TRUE(Lines().empty());
}

/// The collector keeping what it receives in a database file of its scratch folder.
struct CollectorWithDatabase : CollectorRun {
    pulley::testing::ScratchFolder scratch;
    std::filesystem::path database = scratch.Path() / "analytics.db";

    // Hides the base's Start, so a plain Start() in these tests always includes the database.
    void Start() { CollectorRun::Start(0, 503, 0.0, database.string()); }

    std::int64_t Count(const char* sql) {
        analytics::Database db = analytics::OpenCollectorDatabaseForReading(database);
        analytics::Statement statement = db.Prepare(sql);
        return statement.Step() ? statement.Int(0) : -1;
    }
};

// The ping adds a request row but no event, so two posts give 2 requests and 2 events, both events
// from the batch.
TEST_F(CollectorWithDatabase, KeepsTheEventsOfABatchItTakes) {
    Start();
    namespace fixture = analytics::testing;
    EXPECT_EQ(
        Post("/ev", fixture::Batch({fixture::AppStart("p", 1), fixture::StartLevel("p", 0, 2)})),
        200);
    EXPECT_EQ(Post("/ping", ""), 200);
    EXPECT_EQ(Count("SELECT count(*) FROM events WHERE installation_id = 'p'"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM requests"), 2);
    EXPECT_EQ(Lines().size(), 2u) << "the JSON lines are written as before";
}

TEST_F(CollectorWithDatabase, AnswersAMalformedBody400AndKeepsIt) {
    Start();
    EXPECT_EQ(Post("/ev", "{\"events\": [oops]}"), 400);
    const auto answer = nlohmann::json::parse(lastAnswer);
    EXPECT_NE(answer.value("error", "").find("not valid JSON"), std::string::npos) << lastAnswer;
    // The cast is needed because SQLite never treats a text value as equal to a blob, even when
    // their bytes are the same.
    EXPECT_EQ(Count("SELECT count(*) FROM requests WHERE status = 400 AND "
                    "body = CAST('{\"events\": [oops]}' AS BLOB)"),
              1);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["status"], 400) << "the line says what was answered";
    EXPECT_NE(printed.str().find("POST /ev -> 400"), std::string::npos);
    EXPECT_EQ(Post("/ev", R"({"events":[]})"), 200) << "and it serves on";
}

// The trigger is added over a second connection while the collector is serving, and blocks the
// request row itself. Answering 200 here would make the game drop a batch that was stored nowhere.
TEST_F(CollectorWithDatabase, AnswersARequestItCannotKeep503SoTheGameKeepsTheBatch) {
    Start();
    {
        analytics::Database db(database, analytics::Database::Mode::ReadWrite);
        db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON requests "
                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    EXPECT_EQ(Post("/ev", R"({"events":[]})"), 503);
    EXPECT_NE(printed.str().find("not kept in the database"), std::string::npos) << printed.str();
    {
        analytics::Database db(database, analytics::Database::Mode::ReadWrite);
        db.Execute("DROP TRIGGER refuse");
    }
    EXPECT_EQ(Post("/ev", R"({"events":[]})"), 200);
    // Only the post made after the trigger was dropped is there; the refused one left no row.
    EXPECT_EQ(Count("SELECT count(*) FROM requests"), 1);
}

// The constructor already throws, so a wrong file is noticed before any port is bound or request
// taken.
TEST_F(CollectorWithDatabase, DoesNotStartOnAFileThatIsNotADatabase) {
    std::ofstream(database) << "not a database, but somebody's notes";
    CollectorSettings settings;
    settings.port = 0;
    settings.outputFile.clear();
    settings.databaseFile = database.string();
    EXPECT_THROW(Collector{settings}, std::runtime_error);
}

} // namespace
} // namespace skyqueue::collector
