// The whole reporting path, end to end: the game played by the built-in player, online, posting
// to the local collector on a loopback port. What the collector recorded is what a backend
// would have received.
#include "app/skyqueue/game.h"
#include "app/skyqueue/options.h"
#include "app/skyqueue/run_summary.h"
#include "event-kit/advertising_id_utils.h"
#include "event-kit/event_file.h"
#include "tests/app/skyqueue/app_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tools/collector/collector.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace skyqueue {
namespace {

struct Recorded {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;
    nlohmann::json body;
    int status = 0;

    /// The header's value, or "(missing NAME)" so a failed comparison says which one.
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found != headers.end() ? found->second : "(missing " + name + ")";
    }
};

class CollectorRun : public ::testing::Test {
protected:
    void TearDown() override { StopCollector(); }

    void StartCollector(int failFirst, const std::string& file = "collector.jsonl") {
        collector::CollectorSettings settings;
        settings.port = 0;
        settings.outputFile = (scratch.Path() / file).string();
        settings.failFirst = failFirst;
        settings.failureStatus = 503;
        _collector = std::make_unique<collector::Collector>(settings);
        port = _collector->Bind();
        _serving = std::thread([this] { _collector->Serve(); });
    }
    void StopCollector() {
        if (_collector) {
            _collector->Stop();
        }
        if (_serving.joinable()) {
            _serving.join();
        }
        _collector.reset();
    }

    /// One autoplayed level, online, every endpoint on the collector, the save files in
    /// `dataFolder` of the scratch folder.
    Options OnlineRun(const std::string& dataFolder = "data") {
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        const auto settings = scratch.Path() / "settings.json";
        std::ofstream(settings) << nlohmann::json{{"AppKeyAndroidWw", "collector-run-key"},
                                                  {"AppKeyIosWw", "collector-run-key"},
                                                  {"EventsUrlDevWw", base + "/ev"},
                                                  {"EventsUrlProdWw", base + "/ev"},
                                                  {"SessionUrlDev", base + "/ping"},
                                                  {"SessionUrlProd", base + "/ping"}}
                                       .dump();
        Options options = app_testing::HeadlessOptions(scratch.Path() / dataFolder);
        options.autoplay = true;
        options.levels = 1;
        options.skill = 1.0;
        options.fixedDeltaSeconds = 1.0 / 30.0;
        options.settings = settings.string();
        return options;
    }

    std::vector<Recorded> Requests(const std::string& file = "collector.jsonl") const {
        std::vector<Recorded> out;
        std::ifstream lines(scratch.Path() / file);
        std::string line;
        while (std::getline(lines, line)) {
            const auto record = nlohmann::json::parse(line);
            Recorded request{record["method"], record["path"], {}, nullptr, record["status"]};
            for (const auto& header : record["headers"]) {
                request.headers[header[0].get<std::string>()] = header[1].get<std::string>();
            }
            const std::string body = record["body"];
            request.body = body.empty() ? nlohmann::json() : nlohmann::json::parse(body);
            out.push_back(std::move(request));
        }
        return out;
    }

    /// The types of the events of every batch posted to /ev, in posting order.
    static std::vector<std::string> EventNames(const std::vector<Recorded>& requests) {
        std::vector<std::string> names;
        for (const auto& request : requests) {
            if (request.path != "/ev" || request.status != 200) {
                continue;
            }
            for (const auto& event : request.body.at("events")) {
                names.push_back(event.at("event_type").get<std::string>());
            }
        }
        return names;
    }

    pulley::testing::ScratchFolder scratch;
    int port = 0;

private:
    std::unique_ptr<collector::Collector> _collector;
    std::thread _serving;
};

TEST_F(CollectorRun, APlayedLevelReachesTheCollectorWithItsEventsAndAPing) {
    StartCollector(0);
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(OnlineRun(), out, err, &run), 0) << err.str();
    ASSERT_EQ(run.levels.size(), 1u) << out.str();
    EXPECT_TRUE(run.drained) << "the drain saw everything through before exit";
    StopCollector();

    const auto requests = Requests();
    const auto names = EventNames(requests);
    EXPECT_EQ(names.size(), run.eventsSent)
        << "every event the run handed over arrived once: " << ::testing::PrintToString(names);
    const auto start = std::find(names.begin(), names.end(), "start_level");
    const auto end = std::find(names.begin(), names.end(), "end_level");
    ASSERT_NE(start, names.end());
    ASSERT_NE(end, names.end());
    EXPECT_LT(start, end) << "the level's start was posted before its end";

    std::uint64_t pings = 0;
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST") << request.path;
        if (request.path == "/ev") {
            EXPECT_EQ(request.Header("Content-Type"), "application/json");
            EXPECT_EQ(request.Header("X-App-Key"), "collector-run-key");
            EXPECT_TRUE(request.headers.contains("X-App-Version"));
        } else if (request.path == "/ping") {
            ++pings;
            EXPECT_FALSE(request.Header("X-Installation-Id").empty());
            EXPECT_EQ(request.Header("X-Server-App-Key"), "pilot_titles");
        } else {
            ADD_FAILURE() << "unexpected path " << request.path;
        }
    }
    EXPECT_GE(pings, 1u) << "the session ping went out at start-up";
    EXPECT_EQ(pings, run.pingsSent) << "the run counted the pings the collector received";
    const auto eventFile = scratch.Path() / "data" / "event-storage-path-4.dat";
    if (std::filesystem::exists(eventFile)) {
        std::ifstream in(eventFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(Talvo::Kit::EventKit::EventFile::Decode(bytes).empty())
            << "nothing left waiting in the event file";
    }
}

/// The events of every accepted post to /ev, batch by batch, with what differs between two runs
/// by design masked: the ids (installation, attribution, advertising) and the start time, which
/// each time stamp is made relative to.
std::vector<nlohmann::json> ReproducibleBodies(const std::vector<Recorded>& requests) {
    std::vector<nlohmann::json> bodies;
    std::optional<std::int64_t> start;
    for (const auto& request : requests) {
        if (request.path != "/ev" || request.status != 200) {
            continue;
        }
        nlohmann::json events = request.body.at("events");
        for (auto& event : events) {
            const std::int64_t stamp = event.at("local_ts_millis").get<std::int64_t>();
            start = start.value_or(stamp);
            event["local_ts_millis"] = stamp - *start;
            event["installation_id"] = "(id)";
            event["attribution_id"] = "(id)";
            if (event.at("event_type") == "advertising_id") {
                event["value"] = "(id)";
            }
        }
        bodies.push_back(std::move(events));
    }
    return bodies;
}

TEST_F(CollectorRun, TwoRunsWithTheSameSeedAndDeltaPostTheSameBodies) {
    // Under fixed stepping every clock the game reads follows the engine's, the events' time
    // stamps included: they start at the run's start time and advance by the delta per frame.
    std::vector<std::vector<nlohmann::json>> bodies;
    std::vector<RunSummary> runs(2);
    for (int i = 0; i < 2; ++i) {
        const std::string name = "run" + std::to_string(i);
        StartCollector(0, name + ".jsonl");
        // Each run of the program is a process of its own: the identifier cached for one run
        // (so sent at once, not a frame later) does not carry over to the next.
        Talvo::Kit::EventKit::AdvertisingIdUtils::ClearCache();
        Options options = OnlineRun(name);
        options.seed = 11;
        std::ostringstream out, err;
        ASSERT_EQ(RunGame(options, out, err, &runs[i]), 0) << err.str();
        StopCollector();
        bodies.push_back(ReproducibleBodies(Requests(name + ".jsonl")));
    }
    ASSERT_FALSE(bodies[0].empty());
    EXPECT_EQ(bodies[0], bodies[1]) << nlohmann::json(bodies[0]).dump(1) << "\n"
                                    << nlohmann::json(bodies[1]).dump(1);

    // The level's end is stamped its game time after the start-up's first event (both are in
    // the level's first frame), to within a frame and the millisecond the stamps drop.
    std::optional<double> startToEnd;
    for (const auto& events : bodies[0]) {
        for (const auto& event : events) {
            if (event.at("event_type") == "end_level") {
                startToEnd = event.at("local_ts_millis").get<double>() / 1000.0;
            }
        }
    }
    ASSERT_TRUE(startToEnd.has_value());
    ASSERT_EQ(runs[0].levels.size(), 1u);
    EXPECT_NEAR(*startToEnd, runs[0].levels[0].seconds, 1.0 / 30.0 + 0.001);
}

TEST_F(CollectorRun, BatchesTheCollectorRefusedArriveLaterNoneLostOrDoubled) {
    // The first three requests (the start-up ping and the first posts) get 503: the refused
    // batches go back to the persisted queue and leave again with a later batch, so the backend
    // still sees every event once.
    StartCollector(3);
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(OnlineRun(), out, err, &run), 0) << err.str();
    StopCollector();

    std::vector<Recorded> accepted;
    int refused = 0;
    for (const auto& request : Requests()) {
        if (request.status == 200) {
            accepted.push_back(request);
        } else if (request.path == "/ev") {
            ++refused;
        }
    }
    EXPECT_GE(refused, 1) << "the failures hit event posts";
    const auto names = EventNames(accepted);
    EXPECT_EQ(names.size(), run.eventsSent)
        << "nothing lost, nothing doubled: " << ::testing::PrintToString(names);
    const auto start = std::find(names.begin(), names.end(), "start_level");
    const auto end = std::find(names.begin(), names.end(), "end_level");
    ASSERT_NE(start, names.end());
    ASSERT_NE(end, names.end());
    EXPECT_LT(start, end);
}

} // namespace
} // namespace skyqueue
