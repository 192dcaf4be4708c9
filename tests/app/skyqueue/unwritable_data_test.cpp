// The whole game on a real data folder that takes nothing: a small tmpfs that is full, and one
// mounted read-only (the tests run as root, whom permissions would not stop). No save store, nor
// the event file, nor the installation or attribution id can be written; the game still plays
// three levels and exits 0, keeps the run's events in memory and warns once per file.
//
// The game runs in the child process that owns the tmpfs (tmpfs_mount.h); it reports what it saw
// as JSON, and the checks are made here.
#include "app/skyqueue/game.h"
#include "app/skyqueue/options.h"
#include "engine/core/log.h"
#include "tests/app/skyqueue/app_test_support.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tmpfs_mount.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace skyqueue {
namespace {

enum class Fault { Full, ReadOnly };

std::string FaultName(const ::testing::TestParamInfo<Fault>& info) {
    return info.param == Fault::Full ? "FullDisk" : "ReadOnlyFolder";
}

// The files of the data folder a run writes, each of which must fail with one warning.
const std::vector<std::string> kFiles = {"proto_demo_data.data", "protoTimeManager_data.data",
                                         "event-storage-path-4.dat", "game_event_iid.dat",
                                         "attribution-device-id.txt"};

// Plays three levels on `disk` made full or read-only; what the run did, as JSON. The endpoint
// runs in the child too (threads are started after the fork): it takes no batch for now (408),
// so every event stays with the sender, and it records the bodies, which show the events carry
// the installation id that could not be stored.
std::string PlayThreeLevels(pulley::testing::Tmpfs& disk, Fault fault,
                            const std::filesystem::path& settings) {
    const std::filesystem::path data = disk.Path() / "data";
    std::filesystem::create_directory(data);
    if (fault == Fault::Full) {
        disk.Fill();
    } else {
        disk.MakeReadOnly();
    }
    nlohmann::json report;
    report["free_bytes"] = disk.FreeBytes();

    pulley::testing::LoopbackHttpServer endpoint([](const pulley::testing::RecordedRequest& r) {
        return r.target == "/ev" ? pulley::testing::CannedResponse::With(408, "Request Timeout")
                                 : pulley::testing::CannedResponse::With(200, "OK");
    });
    std::ofstream(settings) << nlohmann::json{
        {"EventsUrlDevWw", endpoint.Url("/ev")},
        {"EventsUrlProdWw", endpoint.Url("/ev")},
        {"SessionUrlDev", endpoint.Url("/ping")},
        {"SessionUrlProd",
         endpoint.Url("/ping")}}.dump();
    Options options = app_testing::HeadlessOptions(data);
    options.settings = settings.string();
    options.autoplay = true;
    options.levels = 3;
    options.fixedDeltaSeconds = 0.05;
    pulley::ScopedLogCapture log;
    std::ostringstream out, err;
    RunSummary run;
    report["exit"] = RunGame(options, out, err, &run);
    report["out"] = out.str();
    report["err"] = err.str();
    report["levels"] = nlohmann::json::array();
    for (const LevelResult& level : run.levels) {
        report["levels"].push_back(level.level);
    }
    report["events_sent"] = run.eventsSent;
    report["events_waiting"] = run.eventsWaiting;
    report["left_in_folder"] = nlohmann::json::array();
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        report["left_in_folder"].push_back(entry.path().filename().string());
    }
    for (const std::string& file : kFiles) {
        const std::string path = (data / file).string();
        int warnings = 0;
        for (const pulley::LogLine& line : log.Lines()) {
            warnings +=
                line.level == pulley::LogLevel::Warning && line.text.find(path) != std::string::npos
                    ? 1
                    : 0;
        }
        report["warnings"][file] = warnings;
    }
    report["errors"] = nlohmann::json::array();
    for (const pulley::LogLine& line : log.Lines()) {
        if (line.level == pulley::LogLevel::Error) {
            report["errors"].push_back(line.text);
        }
    }
    report["posted_events"] = 0;
    report["installation_ids"] = nlohmann::json::array();
    std::set<std::string> ids;
    for (const pulley::testing::RecordedRequest& request : endpoint.Requests()) {
        if (request.target != "/ev") {
            continue;
        }
        const nlohmann::json body = nlohmann::json::parse(request.body);
        for (const auto& event : body.at("events")) {
            ids.insert(event.at("installation_id").get<std::string>());
            report["posted_events"] = report["posted_events"].get<int>() + 1;
        }
    }
    for (const std::string& id : ids) {
        report["installation_ids"].push_back(id);
    }
    return report.dump();
}

TEST(UnwritableDataFolderChild, AFailureInTheChildIsReportedNotLost) {
    // The harness itself: a body that throws, or a child that dies, is told apart from a run.
    const auto thrown = pulley::testing::RunOnPrivateTmpfs(
        64 * 1024, [](pulley::testing::Tmpfs&) -> std::string { throw std::runtime_error("x"); });
    if (!thrown.refusal.empty()) {
        GTEST_SKIP() << thrown.refusal;
    }
    EXPECT_FALSE(thrown.completed);
    EXPECT_EQ(thrown.report, "the child failed: x");
    const auto died =
        pulley::testing::RunOnPrivateTmpfs(64 * 1024, [](pulley::testing::Tmpfs&) -> std::string {
            ::kill(::getpid(), SIGKILL);
            return "never";
        });
    EXPECT_FALSE(died.completed);
    EXPECT_NE(died.report.find("without an answer (signal 9)"), std::string::npos) << died.report;
}

struct UnwritableDataFolder : ::testing::TestWithParam<Fault> {
    pulley::testing::ScratchFolder scratch;
};

TEST_P(UnwritableDataFolder, ThreeLevelsArePlayedAndTheEventsKeptInMemory) {
    const auto settings = scratch.Path() / "settings.json";
    // 256 KiB: room for the folder, then filled to the last byte.
    const auto child =
        pulley::testing::RunOnPrivateTmpfs(256 * 1024, [&](pulley::testing::Tmpfs& disk) {
            return PlayThreeLevels(disk, GetParam(), settings);
        });
    if (!child.refusal.empty()) {
        GTEST_SKIP() << "cannot mount a tmpfs here, so no real full or read-only disk: "
                     << child.refusal;
    }
    ASSERT_TRUE(child.completed) << child.report;
    const nlohmann::json run = nlohmann::json::parse(child.report);

    if (GetParam() == Fault::Full) {
        EXPECT_EQ(run["free_bytes"], 0);
    }
    ASSERT_EQ(run["exit"], 0) << run["err"];
    EXPECT_EQ(run["levels"], nlohmann::json::array({0, 1, 2})) << "the progress went on in memory";
    EXPECT_GE(run["events_sent"], 7) << "application_start, then start_level and end_level a level";
    EXPECT_EQ(run["events_waiting"], run["events_sent"]) << "none delivered, none lost";
    EXPECT_NE(run["out"].get<std::string>().find("events waiting in memory"), std::string::npos)
        << "the summary does not claim the events wait in the file: " << run["out"];
    EXPECT_EQ(run["left_in_folder"], nlohmann::json::array()) << "nothing half-written is left";
    for (const std::string& file : kFiles) {
        EXPECT_EQ(run["warnings"][file], 1) << file;
    }
    EXPECT_EQ(run["errors"], nlohmann::json::array());

    // The id that could not be stored is in every event of the run.
    EXPECT_GT(run["posted_events"], 0);
    ASSERT_EQ(run["installation_ids"].size(), 1u) << run["installation_ids"];
    EXPECT_EQ(run["installation_ids"][0].get<std::string>().size(), 36u) << run["installation_ids"];
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableDataFolder,
                         ::testing::Values(Fault::Full, Fault::ReadOnly), FaultName);

} // namespace
} // namespace skyqueue
