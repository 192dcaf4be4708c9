#include "app/skyqueue/autoplay.h"
#include "app/skyqueue/game.h"
#include "app/skyqueue/game_session.h"
#include "app/skyqueue/options.h"
#include "tests/app/skyqueue/app_test_support.h"
#include "tests/support/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace skyqueue {
namespace {

using ::testing::HasSubstr;

class AutoplayRun : public ::testing::Test {
protected:
    /// A headless autoplay run of `levels` levels at 30 frames per second (the physics steps
    /// 0.02 s whatever the frame, so a larger frame only batches steps), the network reported
    /// off so nothing waits on sockets.
    Options AutoplayOptions(int levels, double skill) const {
        Options options = app_testing::HeadlessOptions(scratch.Path() / "data");
        options.autoplay = true;
        options.levels = levels;
        options.skill = skill;
        options.fixedDeltaSeconds = 1.0 / 30.0;
        options.offline = true;
        return options;
    }

    pulley::testing::ScratchFolder scratch;
};

TEST_F(AutoplayRun, ASkilledPlayerPlaysLevels0To11ThroughToTheirEnds) {
    Options options = AutoplayOptions(12, 1.0);
    options.report = (scratch.Path() / "report.json").string();
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(options, out, err, &run), 0) << err.str();

    // Every level ended, and the skilled player never broke a lift, so it won each one in turn
    // with all three stars.
    ASSERT_EQ(run.levels.size(), 12u) << out.str();
    for (std::size_t i = 0; i < run.levels.size(); ++i) {
        const LevelResult& level = run.levels[i];
        SCOPED_TRACE(LevelLine(level));
        EXPECT_EQ(level.level, static_cast<int>(i));
        EXPECT_TRUE(level.won);
        EXPECT_FALSE(level.liftFell);
        EXPECT_EQ(level.stars, 3) << "a skilled player earns every level's three stars";
        EXPECT_GE(level.delivered, level.needed);
        // After the end window closed the progress file held the next level number.
        EXPECT_TRUE(level.closed);
        EXPECT_EQ(level.savedLevel, level.level + 1);
    }
    EXPECT_EQ(run.levels.front().templateId, "levels/level01");
    EXPECT_EQ(run.levels.back().templateId, "levels/level12");

    // Each start and end reached the coordinator with the level's id, in play order.
    std::vector<std::pair<std::string, int>> lifecycle;
    for (const SentEvent& event : run.events) {
        if (event.type == "start_level" || event.type == "end_level") {
            ASSERT_TRUE(event.levelId) << event.type;
            lifecycle.emplace_back(event.type, *event.levelId);
        }
    }
    std::vector<std::pair<std::string, int>> expected;
    for (int level = 0; level < 12; ++level) {
        expected.emplace_back("start_level", level);
        expected.emplace_back("end_level", level);
    }
    EXPECT_EQ(lifecycle, expected);
    // application_start, then the advertising id, then the 24 lifecycle events.
    EXPECT_EQ(run.eventsSent, 26u);

    // One line per level, then the summary; the report says the same.
    std::istringstream lines(out.str());
    std::string line;
    int levelLines = 0;
    while (std::getline(lines, line)) {
        levelLines += line.rfind("level ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(levelLines, 12) << out.str();
    std::ifstream reportFile(*options.report);
    const auto report = nlohmann::json::parse(reportFile);
    ASSERT_EQ(report["levels"].size(), 12u);
    EXPECT_EQ(report["levels"][11]["template"], "levels/level12");
    EXPECT_EQ(report["levels"][11]["result"], "win");
    EXPECT_EQ(report["events_sent"], 26);
    EXPECT_TRUE(report["frames"].contains("p99_ms"));
}

TEST_F(AutoplayRun, ACarelessPlayerOverloadsALiftAndLosesThenRetriesTheSameLevel) {
    // Level 0's lift takes 10 of a crowd of 32: a player aiming past the capacity breaks it.
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(AutoplayOptions(2, 0.0), out, err, &run), 0) << err.str();
    ASSERT_EQ(run.levels.size(), 2u) << out.str();
    for (const LevelResult& level : run.levels) {
        SCOPED_TRACE(LevelLine(level));
        EXPECT_EQ(level.level, 0) << "a loss keeps the level";
        EXPECT_EQ(level.templateId, "levels/level01") << "and rebuilds the same template";
        EXPECT_FALSE(level.won);
        EXPECT_TRUE(level.liftFell) << "lost by overloading";
        // A fresh data folder's progress file holds no level until one is won.
        EXPECT_EQ(level.savedLevel.value_or(0), 0) << "the progress file keeps the level";
    }
}

TEST_F(AutoplayRun, TheDrainKeepsTheEventsANetworkThatNeverAnswersDidNotTake) {
    // Online, with the event endpoint on a loopback port where nothing listens: every post fails,
    // the drain gives up after at most 10 s of game time and the events stay in the event file.
    const auto settings = scratch.Path() / "settings.json";
    std::ofstream(settings) << R"({"EventsUrlDevWw": "http://127.0.0.1:9/ev",)"
                            << R"( "EventsUrlProdWw": "http://127.0.0.1:9/ev",)"
                            << R"( "SessionUrlDev": "http://127.0.0.1:9/ping",)"
                            << R"( "SessionUrlProd": "http://127.0.0.1:9/ping"})";
    Options options = AutoplayOptions(1, 1.0);
    options.offline = false;
    options.settings = settings.string();
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(options, out, err, &run), 0) << err.str();
    ASSERT_EQ(run.levels.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "data" / "event-storage-path-4.dat"))
        << "what could not be sent is kept for the next run";
    EXPECT_GE(run.pingsSent, 1u) << "the first ping goes out at start-up";
}

TEST(PlayerSkill, SkillSetsTheTargetFillAndItsNoise) {
    const PlayerSkill skilled = PlayerSkill::FromSkill(1.0);
    EXPECT_DOUBLE_EQ(skilled.targetFill, 1.0);
    EXPECT_DOUBLE_EQ(skilled.targetNoise, 0.0);
    const PlayerSkill careless = PlayerSkill::FromSkill(0.0);
    EXPECT_GT(careless.targetFill, 1.0) << "a careless player aims past the capacity";
    EXPECT_GT(careless.targetNoise, 0.0);
    EXPECT_GT(careless.reactionSeconds, skilled.reactionSeconds);
    EXPECT_THROW(PlayerSkill::FromSkill(1.5), std::invalid_argument);
    EXPECT_THROW(PlayerSkill::FromSkill(-0.1), std::invalid_argument);
}

TEST(PlayerSkill, SkillSetsHowManyLiftsThePlayerWatchesAndHowFastItSwitches) {
    const struct {
        double skill;
        int watchedLifts;
        double switchSeconds;
    } cases[] = {{1.0, 3, 0.2}, {0.75, 3, 0.3}, {0.5, 2, 0.4}, {0.25, 2, 0.5}, {0.0, 1, 0.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        const PlayerSkill skill = PlayerSkill::FromSkill(c.skill);
        EXPECT_EQ(skill.watchedLifts, c.watchedLifts);
        EXPECT_NEAR(skill.switchSeconds, c.switchSeconds, 1e-9);
    }
}

/// How a player of the test's own played the level the options start at.
struct Played {
    LevelResult level;
    std::size_t glances = 0;
    std::size_t presses = 0;
    std::size_t slides = 0;
};

Played PlayOneLevel(Options options, const PlayerSkill& skill) {
    options.autoplay = false;
    options.levels = 1;
    GameSession session(options);
    AutoPlayer player(session.GetWorld(), session.GetFrontend().Script(), skill, options.seed);
    for (int frame = 0; frame < 30 * 120 && session.Levels().EndedLevels().empty(); ++frame) {
        player.BeforeFrame();
        session.StepFrame();
    }
    const std::vector<LevelResult> ended = session.Levels().EndedLevels();
    EXPECT_EQ(ended.size(), 1u) << "the level ended within two minutes";
    return {ended.empty() ? LevelResult{} : ended.front(), player.Glances(), player.Presses(),
            player.Slides()};
}

TEST_F(AutoplayRun, APlayerWhoWatchesFewerLiftsThanTheLevelHasMustLookForTheRest) {
    // Level 7 has all three lifts. The same skilled player twice, the second able to watch only
    // the lift it fills and slow to look elsewhere. The first slides from a full lift straight
    // to an open one; the second cannot see where to go, so it lets go, looks around and presses
    // again, and the level takes it longer.
    Options options = AutoplayOptions(1, 1.0);
    options.startLevel = 7;
    const PlayerSkill all = PlayerSkill::FromSkill(1.0);
    PlayerSkill one = all;
    one.watchedLifts = 1;
    one.switchSeconds = 0.6;
    const Played seesAll = PlayOneLevel(options, all);
    std::filesystem::remove_all(scratch.Path() / "data");
    const Played seesOne = PlayOneLevel(options, one);
    const std::string lines = LevelLine(seesAll.level) + "\n" + LevelLine(seesOne.level);
    EXPECT_EQ(seesAll.level.templateId, "levels/level07");
    EXPECT_EQ(seesOne.level.templateId, "levels/level07");
    EXPECT_EQ(seesAll.glances, 0u) << "every lift is in view";
    EXPECT_GT(seesOne.glances, 2u);
    EXPECT_GT(seesAll.slides, 0u);
    EXPECT_GT(seesOne.presses, seesAll.presses) << lines;
    EXPECT_LT(seesOne.slides, seesAll.slides) << lines;
    EXPECT_GT(seesOne.level.seconds, seesAll.level.seconds) << lines;
}

} // namespace
} // namespace skyqueue
