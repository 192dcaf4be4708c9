/*
 * Runs the game in the test's own process through RunGame, and checks the code it returns, the
 * text it prints, the RunSummary it fills and the files it leaves. Save, settings and content
 * files are written before the call, because start-up reads them. Runs in one test that keep the
 * same data folder build on each other: the second starts from what the first saved. The option
 * tests start no game; they pass an argument array to ParseOptions and look at the Options or the
 * exit code that comes back.
 */
#include "app/skyqueue/game.h"
#include "app/skyqueue/options.h"
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "tests/app/skyqueue/app_test_support.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace skyqueue {
namespace {

struct GameRun : ::testing::Test {
    pulley::testing::ScratchFolder scratch;

    // A run of thirty frames on a data folder that belongs to this test. Tests that should end on
    // a level reset `frames`, so that this limit does not cut them short.
    Options HeadlessOptions() const {
        Options options = app_testing::HeadlessOptions(scratch.Path() / "data");
        options.frames = 30;
        return options;
    }
};

TEST_F(GameRun, AHeadlessRunStepsTheFirstSceneAndPrintsWhatItDid) {
    std::ostringstream out, err;
    Options options = HeadlessOptions();
    // Offline, the events wait in the event file: no send job, so the drain before exit steps
    // no extra frame.
    options.offline = true;
    EXPECT_EQ(RunGame(options, out, err), 0) << err.str();
    // At the default 60 frames a second, 30 frames make 0.50 s. An extra frame from the drain
    // would change both numbers.
    EXPECT_NE(out.str().find("frames 30, game time 0.50 s"), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path() / "data"))
        << "the data folder is created";
}

TEST_F(GameRun, TheDrainStepsOnUntilTheRunsEventsHaveGone) {
    // Online, the start-up's event waits 1.5 s for its batch: the run goes on past its 30 frames
    // until the post has ended (here at once: nothing listens on the port).
    const auto settings = scratch.Path() / "settings.json";
    // Both address keys are set, so the test does not depend on which of the two the run reads.
    std::ofstream(settings) << R"({"EventsUrlDevWw": "http://127.0.0.1:9/ev",)"
                            << R"( "EventsUrlProdWw": "http://127.0.0.1:9/ev"})";
    std::ostringstream out, err;
    Options options = HeadlessOptions();
    options.settings = settings.string();
    RunSummary run;
    EXPECT_EQ(RunGame(options, out, err, &run), 0) << err.str();
    EXPECT_TRUE(run.drained);
    // 1.5 s at 60 frames a second is about 90 frames, so a summary that still says 30 would mean
    // the run stopped without draining. The time is matched by its start, which lets it end a few
    // frames later.
    EXPECT_EQ(out.str().find("frames 30,"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("game time 1.5"), std::string::npos)
        << "the batch leaves 1.5 s after the event, at 60 frames a second: " << out.str();
}

TEST_F(GameRun, WithoutACollectorOneWarningSaysTheEventsWaitInTheEventFile) {
    // A newcomer's first run: nothing listens on the endpoint. A level's worth of batches fail;
    // one warning names the address and what becomes of the events, and the summary counts
    // the events kept.
    int closedPort = 0;
    {
        // The server takes a port and gives it up at the end of this block. That yields a port
        // where nothing listens without picking a number that another program might be using.
        pulley::testing::LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort) + "/ev";
    const auto settings = scratch.Path() / "settings.json";
    std::ofstream(settings) << R"({"EventsUrlDevWw": ")" << url << R"(", "EventsUrlProdWw": ")"
                            << url << R"("})";
    Options options = HeadlessOptions();
    // No frame limit: the run ends when its one level has been played, however many frames that
    // takes.
    options.frames.reset();
    options.settings = settings.string();
    options.autoplay = true;
    options.levels = 1;
    options.fixedDeltaSeconds = 1.0 / 30.0;
    std::ostringstream out, err;
    RunSummary run;
    // Stands before RunGame so that the warnings logged during the run are caught.
    pulley::ScopedLogCapture log;
    ASSERT_EQ(RunGame(options, out, err, &run), 0) << err.str();
    ASSERT_GE(run.eventsSent, 3u) << "application_start, start_level, end_level";
    // `eventsSent` counts events handed over, not delivered, which is why it can equal the number
    // still waiting.
    EXPECT_EQ(run.eventsWaiting, run.eventsSent) << "none delivered, all kept";
    EXPECT_NE(
        out.str().find("events waiting in the event file " + std::to_string(run.eventsWaiting)),
        std::string::npos)
        << out.str();
    std::vector<std::string> senderWarnings;
    for (const pulley::LogLine& line : log.Lines()) {
        // Filtered by level and by the sender's prefix, so warnings from other parts of the game
        // do not upset the count of one.
        if (line.level == pulley::LogLevel::Warning && line.text.starts_with("[EventSender]")) {
            senderWarnings.push_back(line.text);
        }
    }
    // Stops the test unless there is exactly one warning, since the checks below index the first
    // element.
    ASSERT_EQ(senderWarnings.size(), 1u) << ::testing::PrintToString(senderWarnings);
    EXPECT_NE(senderWarnings[0].find(url), std::string::npos) << senderWarnings[0];
    EXPECT_NE(senderWarnings[0].find("kept in the event file for the next run"), std::string::npos)
        << senderWarnings[0];
}

TEST_F(GameRun, TheEventJournalHasALineForEveryEventHandedOver) {
    const auto journal = scratch.Path() / "journal.jsonl";
    Options options = HeadlessOptions();
    options.offline = true;
    options.eventJournal = journal.string();
    std::ostringstream out, err;
    RunSummary run;
    for (int i = 0; i < 2; ++i) { // a second run appends
        ASSERT_EQ(RunGame(options, out, err, &run), 0) << err.str();
    }
    std::ifstream in(journal);
    std::vector<std::string> types;
    // Each line is a JSON document of its own, with an "events" array that holds a single event.
    for (std::string line; std::getline(in, line);) {
        const auto body = nlohmann::json::parse(line);
        ASSERT_EQ(body.at("events").size(), 1u) << line;
        types.push_back(body["events"][0].at("event_type").get<std::string>());
    }
    // `run` describes the second run alone, and both runs hand over the same number of events. If
    // that number were 3, the file would hold 6 lines; a second run that replaced the file would
    // leave 3.
    EXPECT_EQ(types.size(), 2 * run.eventsSent);
    EXPECT_EQ(types.front(), "application_start");
}

TEST_F(GameRun, ASettingsFileThatDoesNotParseStopsStartUpWithOneLine) {
    const auto settings = scratch.Path() / "broken.json";
    // The text breaks off after the key, so this fails as JSON before any setting is looked at.
    std::ofstream(settings) << "{\"EventsUrlDevWw\": ";
    std::ostringstream out, err;
    Options options = HeadlessOptions();
    options.settings = settings.string();
    // RunGame returns the code instead of ending the process, which is what lets a test check a
    // failed start-up here.
    EXPECT_EQ(RunGame(options, out, err), 2);
    const std::string message = err.str();
    EXPECT_NE(message.find(settings.string()), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
    // The run never started, so there is no summary to print.
    EXPECT_TRUE(out.str().empty());
}

TEST_F(GameRun, BadContentStopsStartUpNamingTheFile) {
    std::filesystem::create_directories(scratch.Path() / "content/scenes");
    // Valid JSON with a wrong type: the name is a number. The scene has to be refused for what it
    // holds, and with another code than a broken settings file gets.
    std::ofstream(scratch.Path() / "content/scenes/first.json") << R"({"objects": [{"name": 3}]})";
    std::ostringstream out, err;
    Options options = HeadlessOptions();
    options.contentDir = (scratch.Path() / "content").string();
    EXPECT_EQ(RunGame(options, out, err), 3);
    EXPECT_NE(err.str().find("first.json"), std::string::npos) << err.str();
}

TEST(Options, ParsesTheRunFlags) {
    const char* argv[] = {"skyqueue", "--headless", "--frames", "12",         "--seed",
                          "7",        "--data-dir", "/tmp/x",   "--fixed-dt", "0.02"};
    int exitCode = -1;
    // The count is written by hand and must match the array: a smaller one drops the last flags, a
    // larger one reads past the end.
    auto options = ParseOptions(10, argv, exitCode);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 12);
    EXPECT_EQ(options->seed, 7u);
    EXPECT_EQ(options->dataDir, "/tmp/x");
    EXPECT_DOUBLE_EQ(options->fixedDeltaSeconds, 0.02);
}

TEST(Options, ParsesTheAutoplayFlags) {
    const char* argv[] = {"skyqueue", "--headless", "--autoplay", "--levels", "12",
                          "--report", "r.json",     "--skill",    "0.25",     "--quiet"};
    int exitCode = -1;
    auto options = ParseOptions(10, argv, exitCode);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->autoplay);
    EXPECT_EQ(options->levels, 12);
    EXPECT_EQ(options->report, "r.json");
    EXPECT_DOUBLE_EQ(options->skill, 0.25);
    EXPECT_TRUE(options->quiet);
    const char* bad[] = {"skyqueue", "--skill", "2"};
    // ParseOptions writes its reason to the process's error stream, and the capture keeps that out
    // of the test output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseOptions(3, bad, exitCode)) << "skill is between 0 and 1";
    testing::internal::GetCapturedStderr();
}

TEST(Options, RejectsFixedAndRealTimePacingTogether) {
    const char* argv[] = {"skyqueue", "--fixed-dt", "0.02", "--realtime"};
    // Starts at 0, so the check for a nonzero code at the end shows that ParseOptions set it.
    int exitCode = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseOptions(4, argv, exitCode));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(exitCode, 0);
}

TEST(Options, ParsesTheWindowAndStartFlags) {
    // --at-moment comes with --screenshot because it is refused on its own. The values differ from
    // the defaults checked below, so a flag that was ignored would show.
    const char* argv[] = {"skyqueue", "--window-size", "270x480", "--multisamples",
                          "0",        "--level",       "7",       "--screenshot",
                          "s.png",    "--at-moment",   "fall"};
    int exitCode = -1;
    auto options = ParseOptions(11, argv, exitCode);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->windowWidth, 270);
    EXPECT_EQ(options->windowHeight, 480);
    EXPECT_EQ(options->multisamples, 0);
    EXPECT_EQ(options->startLevel, 7);
    EXPECT_EQ(options->screenshotMoment, Moment::Fall);

    const char* defaults[] = {"skyqueue"};
    options = ParseOptions(1, defaults, exitCode);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->windowWidth, 540) << "portrait 9:16 by default";
    EXPECT_EQ(options->windowHeight, 960);
    EXPECT_EQ(options->multisamples, 4);
    // Empty, not 1: a run can tell "no level asked for" from "start at level 1".
    EXPECT_FALSE(options->startLevel);
    EXPECT_FALSE(options->screenshotMoment);
}

TEST(Options, RefusesBadWindowSizesLevelsAndMoments) {
    // The sizes lack a height, have an empty one, fall below the smallest width of 16, or have a
    // third number. Levels count from 1, so 0 is refused. "dance" is no moment, and the last row
    // gives both a moment and a frame for one screenshot.
    const std::vector<std::vector<const char*>> bad = {
        {"skyqueue", "--window-size", "540"},
        {"skyqueue", "--window-size", "540x"},
        {"skyqueue", "--window-size", "8x960"},
        {"skyqueue", "--window-size", "540x960x2"},
        {"skyqueue", "--level", "0"},
        {"skyqueue", "--screenshot", "s.png", "--at-moment", "dance"},
        {"skyqueue", "--at-moment", "win"}, // nothing to take at that moment
        {"skyqueue", "--screenshot", "s.png", "--at-moment", "win", "--at-frame", "9"},
    };
    for (const auto& argv : bad) {
        int exitCode = 0;
        // gtest allows one capture of the stream at a time, so each pass must end its capture
        // before the next begins.
        testing::internal::CaptureStderr();
        // The failure message prints two arguments, so a row needs at least three entries, the
        // program name included.
        EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), exitCode))
            << argv[1] << " " << argv[2];
        testing::internal::GetCapturedStderr();
        EXPECT_NE(exitCode, 0);
    }
}

TEST(ParseWindowSize, ReadsWidthByHeight) {
    EXPECT_EQ(ParseWindowSize("540x960"), (std::pair{540, 960}));
    // Both limits are inclusive: 16 and 8192 pass, while 15 and 8193 below do not.
    EXPECT_EQ(ParseWindowSize("16x8192"), (std::pair{16, 8192}));
    EXPECT_EQ(ParseWindowSize("15x960"), std::nullopt) << "below 16";
    EXPECT_EQ(ParseWindowSize("540x8193"), std::nullopt) << "above 8192";
    // A sign or a leading space is refused, though common number readers such as strtol accept
    // both.
    EXPECT_EQ(ParseWindowSize("-540x960"), std::nullopt);
    EXPECT_EQ(ParseWindowSize(" 540x960"), std::nullopt);
}

/// A run that plays `levels` levels offline, quickly.
Options PlayingOptions(Options options, int levels) {
    // The number of levels ends the run, so the frame limit has to go. A step of 0.05 s takes 20
    // frames for a second of game time instead of 60. `options` is a copy, and the caller's own
    // stays as it was.
    options.frames.reset();
    options.offline = true;
    options.autoplay = true;
    options.levels = levels;
    options.fixedDeltaSeconds = 0.05;
    return options;
}

TEST_F(GameRun, ASaveWithValuesTheGameCannotUseStillStartsAndPlays) {
    const std::filesystem::path data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    // The level is text where a number belongs, while the currency is usable. One bad value must
    // not stop the start.
    const std::string damaged =
        R"({"Level_demo_level_level":"abc","Currency_demo_currency_value":120})";
    std::ofstream(data / "proto_demo_data.data") << damaged;
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(PlayingOptions(HeadlessOptions(), 1), out, err, &run), 0) << err.str();
    ASSERT_EQ(run.levels.size(), 1u);
    EXPECT_EQ(run.levels[0].level, 0) << "the level key starts from its default";
    std::ifstream copy(data / "proto_demo_data.data.corrupt");
    // The damaged save is kept unchanged beside the new one. It has to be copied before the game
    // saves, because the win below writes to the original name.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), damaged);
    std::ifstream saved(data / "proto_demo_data.data");
    const std::string text(std::istreambuf_iterator<char>(saved), {});
    // The unreadable level falls back to 0, and winning that one level saves 1.
    EXPECT_NE(text.find(R"("Level_demo_level_level":1)"), std::string::npos) << text;
    EXPECT_EQ(text.find(R"("Currency_demo_currency_value":120)"), std::string::npos)
        << "the coins went on from 120: " << text;
}

TEST_F(GameRun, ALevelAtTheTopOfTheRangeIsWonAndPlayedAgainNextRun) {
    const std::filesystem::path data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    // The largest value of a 32-bit signed int. Adding one for the win would overflow, so the
    // counter has to stay where it is.
    std::ofstream(data / "proto_demo_data.data") << R"({"Level_demo_level_level":2147483647})";
    // The second run loads what the first one saved, so a counter that had wrapped round or been
    // reset would show up as another level here.
    for (int runNumber = 0; runNumber < 2; ++runNumber) {
        std::ostringstream out, err;
        RunSummary run;
        ASSERT_EQ(RunGame(PlayingOptions(HeadlessOptions(), 1), out, err, &run), 0)
            << "run " << runNumber << ": " << err.str();
        ASSERT_EQ(run.levels.size(), 1u);
        EXPECT_EQ(run.levels[0].level, 2147483647) << "run " << runNumber;
        EXPECT_TRUE(run.levels[0].won);
        EXPECT_EQ(run.levels[0].savedLevel, 2147483647) << "the win cannot go higher";
    }
}

TEST_F(GameRun, ThreeLevelsArePlayedWhenNoSaveStoreCanBeWritten) {
    pulley::MemoryFileSystem files;
    // The saves go through a .data.tmp file beside the real one. With that name read-only the
    // write fails, and the .data file must not appear, which the last loop checks.
    for (const char* store : {"proto_demo_data", "protoTimeManager_data", "haptics_data"}) {
        files.SetReadOnly(std::string("/data/") + store + ".data.tmp", true);
    }
    Options options = PlayingOptions(HeadlessOptions(), 3);
    // Replaces the scratch folder with a path in the memory file system; it has to match the
    // prefix of the read-only names above.
    options.dataDir = "/data";
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(options, out, err, &run, files), 0) << err.str();
    ASSERT_EQ(run.levels.size(), 3u);
    // From an empty store the counter goes 0, 1, 2, so the third level has to be 2. A game that
    // read its progress back from the files would be stuck at 0.
    EXPECT_EQ(run.levels[2].level, 2) << "the progress went on in memory";
    for (const char* store : {"proto_demo_data", "protoTimeManager_data", "haptics_data"}) {
        EXPECT_FALSE(files.Exists(std::string("/data/") + store + ".data")) << store;
    }
}

TEST_F(GameRun, AStartLevelIsPlayedFirstAndAScreenshotNeedsAWindow) {
    Options options = HeadlessOptions();
    options.frames.reset();
    options.offline = true;
    options.autoplay = true;
    options.levels = 1;
    options.fixedDeltaSeconds = 0.05;
    options.startLevel = 4; // the screen's 4 is the counter's 3
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(options, out, err, &run), 0) << err.str();
    ASSERT_EQ(run.levels.size(), 1u);
    EXPECT_EQ(run.levels[0].level, 3);
    // Templates are numbered as the screen does it, so counter 3 plays level04.
    EXPECT_EQ(run.levels[0].templateId, "levels/level04");

    // The same options that have just played through, with a screenshot added: the different
    // result comes from asking for a picture in a headless run.
    options.screenshot = (scratch.Path() / "s.png").string();
    options.screenshotMoment = Moment::Win;
    // New streams, so the message checked below cannot come from the first run.
    std::ostringstream out2, err2;
    EXPECT_EQ(RunGame(options, out2, err2), 4);
    EXPECT_NE(err2.str().find("a screenshot needs a window"), std::string::npos) << err2.str();
}

TEST_F(GameRun, ALastLevelRunEndsOnceThatLevelIsWonAndClosed) {
    Options options = HeadlessOptions();
    options.frames.reset();
    options.offline = true;
    options.autoplay = true;
    options.fixedDeltaSeconds = 0.05;
    // Both bounds are the screen's numbers and both are included: 2 to 3 is two levels, with
    // counters 1 and 2. `levels` is not set, so the last level is what ends the run.
    options.startLevel = 2;
    options.lastLevel = 3;
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(options, out, err, &run), 0) << err.str();
    ASSERT_EQ(run.levels.size(), 2u) << out.str();
    EXPECT_EQ(run.levels[0].level, 1);
    EXPECT_EQ(run.levels[1].level, 2) << "the screen's 3";
    EXPECT_TRUE(run.levels[1].won);
    // Winning is not enough to end the run. Stopping at the win would leave the window open and
    // this flag unset.
    EXPECT_TRUE(run.levels[1].closed) << "its win window was closed and the progress saved";
    // The saved counter points to the next level to play: 2 has been won, so 3 is stored.
    EXPECT_EQ(run.levels[1].savedLevel, 3);
}

} // namespace
} // namespace skyqueue
