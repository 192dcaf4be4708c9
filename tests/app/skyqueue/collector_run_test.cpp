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
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace skyqueue {
namespace {

// One request as the collector logged it, read back from a line of its output file, with the
// status it answered.
struct Recorded {
    std::string method;
    std::string path;
    // Names are kept as logged and looked up case-sensitively; if a name repeats, the last value
    // wins.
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
    // Also covers a test that stops early at a failed ASSERT: destroying a thread that is still
    // joinable would end the whole test program.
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
            // Refused batches are left out because their events are posted again later; counting
            // both would show them twice. Batches [a, b] and [c], both accepted, give a, b, c.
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
            EXPECT_EQ(request.Header("X-App-Key"), "(hidden, 17 characters)")
                << "the collector shows the key's length only";
            EXPECT_TRUE(request.headers.contains("X-App-Version"));
        } else if (request.path == "/ping") {
            ++pings;
            EXPECT_FALSE(request.Header("X-Installation-Id").empty());
            EXPECT_EQ(request.Header("X-Server-App-Key"), "(hidden, 12 characters)");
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

/// An event as the backend identifies it: its type and, for a level's events, the level.
using Identity = std::pair<std::string, std::optional<std::int32_t>>;

Identity IdentityOf(const nlohmann::json& event) {
    const std::string type = event.at("event_type").get<std::string>();
    std::optional<std::int32_t> level;
    if (type == "start_level" || type == "end_level") {
        level = nlohmann::json::parse(event.at("value").get<std::string>())
                    .at("levelId")
                    .get<std::int32_t>();
    }
    return {type, level};
}

TEST_F(CollectorRun, BatchesTheCollectorRefusedArriveLaterNoneLostOrDoubled) {
    // The first run meets a collector that refuses every request, for longer than the retry
    // wrapper keeps trying a batch (30 s of game time): each refused batch goes back to the
    // persisted queue and leaves again with a later one, and whatever is still refused when the
    // run ends is kept in the event file. The second run, on the same data folder, meets a
    // healthy collector: the stored events leave with its first batch. Every event either run
    // handed over arrives exactly once.
    Talvo::Kit::EventKit::AdvertisingIdUtils::ClearCache();
    StartCollector(1'000'000, "refusing.jsonl");
    Options first = OnlineRun();
    first.levels = 3; // some 40 s of play
    RunSummary refusedRun;
    std::ostringstream out, err;
    ASSERT_EQ(RunGame(first, out, err, &refusedRun), 0) << err.str();
    StopCollector();
    EXPECT_FALSE(refusedRun.drained) << "nothing could be delivered";

    Talvo::Kit::EventKit::AdvertisingIdUtils::ClearCache(); // a new process
    StartCollector(0, "healthy.jsonl");
    Options second = OnlineRun();
    second.autoplay = false;
    second.levels.reset();
    second.frames = 30;
    RunSummary healthyRun;
    ASSERT_EQ(RunGame(second, out, err, &healthyRun), 0) << err.str();
    StopCollector();
    EXPECT_TRUE(healthyRun.drained);

    // The start-up's batch went back: it was posted again, with other events, after the
    // wrapper gave it up.
    std::set<std::string> bodiesWithTheStart;
    for (const auto& request : Requests("refusing.jsonl")) {
        EXPECT_NE(request.status, 200);
        if (request.path == "/ev") {
            for (const auto& event : request.body.at("events")) {
                if (event.at("event_type") == "application_start") {
                    bodiesWithTheStart.insert(request.body.dump());
                }
            }
        }
    }
    EXPECT_GE(bodiesWithTheStart.size(), 2u) << "the first batch never went back";

    std::vector<Identity> handed;
    for (const RunSummary* run : {&refusedRun, &healthyRun}) {
        handed.emplace_back("application_start", std::nullopt); // counted, not listed
        for (const SentEvent& event : run->events) {
            handed.emplace_back(event.type, event.levelId);
        }
    }
    std::vector<Identity> arrived;
    std::set<std::string> seen;
    for (const auto& request : Requests("healthy.jsonl")) {
        if (request.path != "/ev" || request.status != 200) {
            continue;
        }
        for (const auto& event : request.body.at("events")) {
            arrived.push_back(IdentityOf(event));
            EXPECT_TRUE(seen.insert(event.dump()).second) << "twice: " << event.dump();
        }
    }
    EXPECT_EQ(handed.size(), refusedRun.eventsSent + healthyRun.eventsSent);
    std::sort(handed.begin(), handed.end());
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ(arrived, handed) << "what arrived is what both runs handed over, once each";
}

} // namespace
} // namespace skyqueue
