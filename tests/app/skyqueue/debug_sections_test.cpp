/*
 * Checks the readouts and switches of the debug sections, free functions that find the running
 * game by themselves. A test with a game builds a GameSession from headless, offline options,
 * steps one frame, then calls ReadGame, ReadSound, SetHapticsOn or SetSoundOn. The step comes
 * before the first read in these tests. A switch is checked twice: through the readout, and in the
 * JSON file it leaves in the session's data folder.
 */
#include "app/skyqueue/debug_sections.h"
#include "app/skyqueue/game_session.h"
#include "engine/audio/audio_server.h"
#include "engine/core/files.h"
#include "engine/core/world.h"
#include "tests/app/skyqueue/app_test_support.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace skyqueue {
namespace {

TEST(ReadEvents, ListsTheLatestNewestFirstWithTheirLevels) {
    // Oldest first, as sent; the readout turns them round. An event without a level gets no
    // suffix, while level 0 is still written as "(level 0)", so 0 must not count as absent.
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
    // Of four events, a limit of 2 cuts the list, 6 is more than there are and gives all four, and
    // 0 gives none.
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
    EXPECT_FALSE(ReadGame().ready);
    // With no game the switches return false, which lets a caller tell "nothing was switched" from
    // "switched off".
    EXPECT_FALSE(SetHapticsOn(false)) << "no game: nothing to switch";
    EXPECT_FALSE(SetSoundOn(false));
    pulley::World world;
    EXPECT_FALSE(ReadSound(world).present);
}

TEST_F(GameReadouts, ShowTheLevelAsTheScreenNumbersItWithItsTemplate) {
    Options options = Headless();
    options.startLevel = 3;
    GameSession session(options);
    session.StepFrame();
    const GameReadout game = ReadGame();
    ASSERT_TRUE(game.ready);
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
    // Read while the session is still alive, so the switch itself must write the file; saving at
    // shutdown would be too late here.
    const auto saved = pulley::ReadTextFile(pulley::DefaultFileSystem(),
                                            session.DataFolder() / "haptics_data.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(nlohmann::json::parse(*saved)["haptics_on"], false);
    ASSERT_TRUE(SetHapticsOn(true));
    EXPECT_TRUE(ReadGame().hapticsOn);
}

TEST_F(GameReadouts, TheSoundSwitchMutesIsSavedAndTheSectionShowsTheLatestSounds) {
    GameSession session(Headless());
    session.StepFrame();
    EXPECT_TRUE(ReadGame().soundOn) << "sound is on until the player switches it off";
    auto& audio = session.GetWorld().GetServer<pulley::AudioServer>();
    audio.Play("tap", {.pitch = 1.5f});
    audio.Play("win", {.volume = 0.5f});
    // A limit of 1 after two sounds: `started` counts both, while `latest` holds just the newer
    // one, "win". Its pitch reads 1.00 because that call set the volume alone.
    SoundReadout sound = ReadSound(session.GetWorld(), 1);
    ASSERT_TRUE(sound.present);
    EXPECT_EQ(sound.output, "none (recorded only)") << "headless: no device";
    EXPECT_FALSE(sound.muted);
    EXPECT_EQ(sound.started, 2u);
    ASSERT_EQ(sound.latest.size(), 1u);
    EXPECT_NE(sound.latest[0].find("win  pitch 1.00  volume 0.50"), std::string::npos)
        << sound.latest[0];

    ASSERT_TRUE(SetSoundOn(false));
    EXPECT_FALSE(ReadGame().soundOn);
    // The mute is read from the world's audio, not from the game's setting, so this shows that the
    // switch reaches the server.
    EXPECT_TRUE(ReadSound(session.GetWorld()).muted);
    const auto saved =
        pulley::ReadTextFile(pulley::DefaultFileSystem(), session.DataFolder() / "sound_data.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(nlohmann::json::parse(*saved)["sound_on"], false);
    ASSERT_TRUE(SetSoundOn(true));
    EXPECT_FALSE(ReadSound(session.GetWorld()).muted);
}

} // namespace
} // namespace skyqueue
