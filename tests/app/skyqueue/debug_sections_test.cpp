/*
 * Checks the values that the debug panel shows and the haptics switch it offers. ReadEvents works
 * on a list passed to it, while ReadGame and SetHapticsOn take no session and find the running
 * game themselves. Their tests therefore depend on whether a GameSession is alive: one runs
 * without any, and the others build a session, step one frame and then read.
 */
#include "app/skyqueue/debug_sections.h"
#include "app/skyqueue/game_session.h"
#include "engine/core/files.h"
#include "tests/app/skyqueue/app_test_support.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace skyqueue {
namespace {

TEST(ReadEvents, ListsTheLatestNewestFirstWithTheirLevels) {
    const std::vector<SentEvent> events = {
        {"application_foreground", std::nullopt},
        {"start_level", 0},
        {"end_level", 0},
        {"start_level", 1},
    };
    struct Case {
        std::size_t latest;
        std::vector<std::string> expected;
    };
    // The four events are given oldest first. Asking for 2 cuts the list, asking for 6 returns
    // just the four there are, and 0 returns none. An event without a level id is listed by its
    // type alone.
    const Case cases[] = {
        {2, {"start_level (level 1)", "end_level (level 0)"}},
        {6,
         {"start_level (level 1)", "end_level (level 0)", "start_level (level 0)",
          "application_foreground"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        // 7 sent: the count includes the start-up's events, which are not listed.
        const EventReadout readout = ReadEvents(7, events, c.latest);
        EXPECT_EQ(readout.sent, 7u);
        EXPECT_EQ(readout.latest, c.expected) << "latest " << c.latest;
    }
    EXPECT_TRUE(ReadEvents(0, {}).latest.empty());
}

// Gives each test its own empty data folder and keeps the game off the network, so defaults are
// not coloured by an earlier save.
class GameReadouts : public ::testing::Test {
protected:
    Options Headless() const {
        Options options = app_testing::HeadlessOptions(scratch.Path() / "data");
        options.offline = true;
        return options;
    }

    pulley::testing::ScratchFolder scratch;
};

TEST_F(GameReadouts, SayNothingBeforeTheGameIsUp) {
    // Relies on no session being alive, which holds because the other tests keep theirs in local
    // variables.
    EXPECT_FALSE(ReadGame().ready);
    EXPECT_FALSE(SetHapticsOn(false)) << "no game: nothing to switch";
}

TEST_F(GameReadouts, ShowTheLevelAsTheScreenNumbersItWithItsTemplate) {
    Options options = Headless();
    options.startLevel = 3;
    GameSession session(options);
    session.StepFrame();
    const GameReadout game = ReadGame();
    ASSERT_TRUE(game.ready);
    // The readout counts from one, so 3 goes with level03, while level ids in events start at
    // zero.
    EXPECT_EQ(game.levelNumber, 3);
    EXPECT_EQ(game.templateId, "levels/level03");
    EXPECT_EQ(game.currency, 0) << "a fresh data folder holds no currency";
    EXPECT_TRUE(game.hapticsOn) << "haptics are on until the player switches them off";
    EXPECT_EQ(session.Sections(), nullptr) << "the headless loop has no debug panel";
}

TEST_F(GameReadouts, TheHapticsSwitchHoldsAndIsSaved) {
    GameSession session(Headless());
    session.StepFrame();
    ASSERT_TRUE(SetHapticsOn(false));
    EXPECT_FALSE(ReadGame().hapticsOn);
    // The file is read while the session is still alive, so the switch must save at once and not
    // at exit.
    const auto saved = pulley::ReadTextFile(pulley::DefaultFileSystem(),
                                            session.DataFolder() / "haptics_data.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(nlohmann::json::parse(*saved)["haptics_on"], false);
    ASSERT_TRUE(SetHapticsOn(true));
    EXPECT_TRUE(ReadGame().hapticsOn);
}

} // namespace
} // namespace skyqueue
