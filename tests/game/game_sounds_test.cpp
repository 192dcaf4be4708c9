// The game's sounds as a player meets them: a level played on real physics at 60 frames a
// second, its moments noted frame by frame from the game's own state, and the audio server's
// record held against them. Also the sound switch and what a missing or damaged sound file does.
#include "engine/audio/audio_server.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/game_sounds.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/progress/sound_manager.h"
#include "template/progress/template_sounds.h"
#include "template/ui/button_ui.h"
#include "template/ui/win_window.h"
#include "tests/game/game_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace game_testing {
namespace {

using Talvo::PrototypeTemplate::ButtonUI;
using Talvo::PrototypeTemplate::WindowVisibilityStatus;
using Talvo::PrototypeTemplate::Demo::DemoGraph;
using ::testing::ElementsAre;
namespace TemplateSounds = Talvo::PrototypeTemplate::TemplateSounds;

// Leaves just the centre lift on (index 1 of left, centre, right). The step list keeps its
// default, which names LiftCenter, so step and lift agree. With a crowd of 10 and a capacity of 10
// everyone fits; with a capacity of 3 the fourth passenger is one too many.
TestLevel CentreOnly(int crowd, int validateCount, float capacity) {
    TestLevel setup;
    setup.lifts[0].enabled = false;
    setup.lifts[2].enabled = false;
    setup.lifts[1].capacity = capacity;
    setup.crowd = crowd;
    setup.validateCount = validateCount;
    return setup;
}

/// The frames at which the game did what a sound should mark, read from its state after each
/// frame (never from the audio server).
struct Moments {
    std::vector<std::int64_t> launches; // frames in which characters left the crowd
    std::vector<std::int64_t> entries;  // a frame per character that landed in the lift
    std::vector<float> entryLoads;      // the lift's load after each landing
    // From here on, -1 means the moment has not come. `Once` and the tests take 0 or more as a
    // noted frame.
    std::int64_t full = -1;             // the frame the lift reached its capacity
    std::int64_t leave = -1;            // validated: the doors shut and it leaves
    std::int64_t shatter = -1;
    std::int64_t fall = -1;
    std::int64_t win = -1;
    std::int64_t lose = -1;
};

// Runs the scene a frame at a time and compares the state after it with what was last seen.
// Launches in frames run directly on the scene would be put down to the next watched frame, so a
// watched stretch should go through `Frame` or `Until`. It keeps references: the scene and the
// lift must outlive its use.
class Watcher {
public:
    Watcher(GameScene& scene, LiftManager& lift)
        : _scene(scene)
        , _lift(lift)
        , _launched(scene.Launcher().launched) {}

    void Frame() {
        _scene.Frame();
        const std::int64_t frame = _scene.flow.world.GetClock().FrameCount();
        // `launched` is a running total, so growth marks the frame once, even if several
        // characters left in it.
        if (_scene.Launcher().launched > _launched) {
            moments.launches.push_back(frame);
        }
        _launched = _scene.Launcher().launched;
        const auto inside = static_cast<int>(_lift.CharactersInLift().size());
        // Adds one entry per new passenger: two landings in one frame give that frame twice, both
        // with the load at its end. `_inside` never goes down, so passengers leaving the lift add
        // nothing.
        for (; _inside < inside; ++_inside) {
            moments.entries.push_back(frame);
            moments.entryLoads.push_back(_lift.LoadCharge());
        }
        // Reaching the capacity exactly counts, as 10 of 10 does. A lift that has already fallen
        // by the end of the frame is not noted as full.
        Once(moments.full, _lift.Weight() >= _lift.MaxWeight() && !_lift.HasFallen(), frame);
        Once(moments.leave, _lift.StateLift == LiftManager::LiftState::Validated, frame);
        Once(moments.shatter, _lift.IsGlassBroken(), frame);
        Once(moments.fall, _lift.StateLift == LiftManager::LiftState::FallingDown, frame);
        Once(moments.win, _scene.WinCount() > 0, frame);
        Once(moments.lose, _scene.LoseCount() > 0, frame);
    }
    // Checks `done` before each frame and once more at the end: a condition that already holds
    // runs no frame, and one met in the last allowed frame still counts. `done` can be called
    // twice on the same state, so it should only look.
    template <class F>
    bool Until(F&& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frame();
        }
        return done();
    }

    Moments moments;

private:
    // Keeps the first frame in which `now` holds; a condition that stays true, such as a win count
    // above 0, does not move the mark.
    static void Once(std::int64_t& at, bool now, std::int64_t frame) {
        if (now && at < 0) {
            at = frame;
        }
    }

    GameScene& _scene;
    LiftManager& _lift;
    int _launched;
    // Assumes an empty lift: passengers already aboard when the watcher is made would be noted as
    // landings of its first frame.
    int _inside = 0;
};

// Gives one frame per record, in recorded order, so a sound played twice in a frame appears twice.
// `Moments::entries` has the same form, which lets the two be compared directly.
std::vector<std::int64_t> FramesOf(const pulley::AudioServer& audio, std::string_view sound) {
    std::vector<std::int64_t> frames;
    for (const pulley::SoundRecord& record : audio.Recorder().Records()) {
        if (record.sound == sound) {
            frames.push_back(record.frame);
        }
    }
    return frames;
}

std::vector<float> PitchesOf(const pulley::AudioServer& audio, std::string_view sound) {
    std::vector<float> pitches;
    for (const pulley::SoundRecord& record : audio.Recorder().Records()) {
        if (record.sound == sound) {
            pitches.push_back(record.pitch);
        }
    }
    return pitches;
}

/// Starts `setup`, waits for the centre lift to open and holds the pointer on it.
LiftManager& StartHolding(GameScene& scene, const TestLevel& setup) {
    scene.StartWith(setup);
    LiftManager& lift = scene.Lift(1);
    // These are EXPECTs because a fatal gtest assertion needs a function that returns void; after
    // a failure the test goes on with a lift that may still be shut. At 60 frames a second each
    // limit is 10 s.
    EXPECT_TRUE(scene.UntilReady(600));
    EXPECT_TRUE(scene.UntilOpen(lift, 600));
    // The press reaches the game in the next frame, so callers can still make a watcher or switch
    // the sound off before the launches it causes. The pointer stays down until a ReleaseAt.
    scene.PressAt(scene.ThirdOf(1));
    return lift;
}

// Ten characters exactly fill the capacity of ten, so the warning comes without an overload, and
// ten delivered pass the goal of six. Sounds are held to the very frame the watcher noted, with no
// tolerance.
TEST(GameSounds, AFilledLiftIsHeardFromTheLaunchesToTheWinJingle) {
    GameScene scene(1.0 / 60.0);
    LiftManager& lift = StartHolding(scene, CentreOnly(10, 6, 10.0f));
    const pulley::AudioServer& audio = scene.Audio();
    EXPECT_TRUE(audio.Recorder().Records().empty()) << "nothing is heard before the play";
    Watcher watch(scene, lift);
    ASSERT_TRUE(watch.Until([&] { return lift.CharactersInLift().size() == 10; }, 900));
    scene.ReleaseAt(scene.ThirdOf(1));
    ASSERT_TRUE(watch.Until([&] { return watch.moments.win >= 0; }, 900));
    const Moments& at = watch.moments;

    EXPECT_EQ(FramesOf(audio, GameSounds::Launch), at.launches) << "a whoosh on each launch";
    EXPECT_EQ(FramesOf(audio, GameSounds::Entry), at.entries) << "a pop on each landing";
    const std::vector<float> pitches = PitchesOf(audio, GameSounds::Entry);
    // Fatal because the front and back reads below need entries. The watcher holds at least ten
    // loads by now, since it ran until ten were inside.
    ASSERT_EQ(pitches.size(), 10u);
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        EXPECT_FLOAT_EQ(pitches[i], GameSounds::EntryPitch(at.entryLoads[i])) << "landing " << i;
    }
    EXPECT_TRUE(std::is_sorted(pitches.begin(), pitches.end())) << "the pitch climbs with the load";
    // A full lift's pitch is 2^(7/12), about 1.498, against 1 at no load. The first landing
    // already carries some load, so the rise from first to last is asked to pass 1.4, not the
    // whole fifth.
    EXPECT_GT(pitches.back(), pitches.front() * 1.4f) << "up about a fifth when full";

    // Asks for exactly one record. If neither the sound nor the moment came, an empty list meets
    // -1 and still fails.
    EXPECT_THAT(FramesOf(audio, GameSounds::Warning), ElementsAre(at.full));
    EXPECT_EQ(at.full, at.entries.back()) << "the tenth landing fills the lift";
    EXPECT_THAT(FramesOf(audio, GameSounds::Leave), ElementsAre(at.leave));
    EXPECT_THAT(FramesOf(audio, TemplateSounds::Tick), ElementsAre(at.leave))
        << "the diamonds count up as the lift leaves";
    EXPECT_THAT(FramesOf(audio, TemplateSounds::Win), ElementsAre(at.win));
    // Checked before the button below is tapped, which adds a Tap of its own.
    for (const std::string_view none : {GameSounds::Shatter, GameSounds::Fall, GameSounds::Crash,
                                        TemplateSounds::Lose, TemplateSounds::Tap}) {
        EXPECT_TRUE(FramesOf(audio, none).empty()) << none;
    }

    // The win window's button: a tap, then the next level.
    auto& win = DemoGraph::DemoUIManager().GetWinWindow();
    ASSERT_TRUE(scene.FramesUntil(
        [&] { return win.VisibilityStatus() == WindowVisibilityStatus::Opened; }, 300));
    const ButtonUI* next = win.GetGameObject().GetComponentInChildren<ButtonUI>();
    ASSERT_NE(next, nullptr);
    scene.flow.TapRect(*next->Rect());
    ASSERT_TRUE(scene.FramesUntil(
        [&] { return win.VisibilityStatus() != WindowVisibilityStatus::Opened; }, 10));
    EXPECT_EQ(audio.Recorder().Count(TemplateSounds::Tap), 1u);
}

// The pointer is never released, so the stream runs on past the capacity of three. More than the
// goal of two are inside before the fall, yet the level is lost: being aboard is not being
// delivered.
TEST(GameSounds, OneTooManyIsHeardAsAShatterAFallACrashAndTheLoseJingle) {
    GameScene scene(1.0 / 60.0);
    LiftManager& lift = StartHolding(scene, CentreOnly(10, 2, 3.0f));
    Watcher watch(scene, lift);
    ASSERT_TRUE(watch.Until([&] { return watch.moments.lose >= 0; }, 900));
    const Moments& at = watch.moments;
    const pulley::AudioServer& audio = scene.Audio();

    // Fatal because entries 2 and 3 are read below. More than four may land before the loss.
    ASSERT_GE(at.entries.size(), 4u);
    EXPECT_THAT(FramesOf(audio, GameSounds::Warning), ElementsAre(at.entries[2]))
        << "the third of three fills it";
    EXPECT_EQ(at.shatter, at.entries[3]) << "the fourth breaks the glass";
    EXPECT_THAT(FramesOf(audio, GameSounds::Shatter), ElementsAre(at.shatter));
    EXPECT_THAT(FramesOf(audio, GameSounds::Fall), ElementsAre(at.fall));
    EXPECT_EQ(at.fall, at.shatter) << "the ropes let go at once";
    EXPECT_THAT(FramesOf(audio, GameSounds::Crash), ElementsAre(at.lose))
        << "the lift hits the ground as the level is lost";
    // 60 frames are 1 s at this rate; only a lower limit is set.
    EXPECT_GE(at.lose - at.fall, 60) << "after about a second of falling";
    EXPECT_THAT(FramesOf(audio, TemplateSounds::Lose), ElementsAre(at.lose));
    for (const std::string_view none :
         {GameSounds::Leave, TemplateSounds::Win, TemplateSounds::Tick}) {
        EXPECT_TRUE(FramesOf(audio, none).empty()) << none;
    }
}

TEST(GameSounds, TheSwitchSilencesTheGameAndIsSavedForTheNextRun) {
    {
        GameScene scene(1.0 / 60.0);
        LiftManager& lift = StartHolding(scene, CentreOnly(10, 2, 3.0f));
        // Switched off before the press has been fed, so the empty record below covers the whole
        // play.
        DemoGraph::SoundManager().DisableSound();
        ASSERT_TRUE(scene.FramesUntil([&] { return scene.LoseCount() > 0; }, 900));
        EXPECT_TRUE(lift.HasFallen());
        EXPECT_TRUE(scene.Audio().Recorder().Records().empty()) << "not a sound while off";
        EXPECT_TRUE(scene.Audio().IsMuted());
        EXPECT_EQ(scene.flow.DataFile("sound_data.data"), R"({"sound_on":false})");
    }
    GameScene next(1.0 / 60.0);
    // The text the first run saved is put in by hand, before StartHolding starts the graphs that
    // read it.
    next.flow.PutDataFile("sound_data.data", R"({"sound_on":false})");
    StartHolding(next, CentreOnly(10, 2, 3.0f));
    EXPECT_FALSE(DemoGraph::SoundManager().IsSoundOn()) << "the next run starts silent";
    ASSERT_TRUE(next.FramesUntil([&] { return next.LoseCount() > 0; }, 900));
    EXPECT_TRUE(next.Audio().Recorder().Records().empty());
    DemoGraph::SoundManager().EnableSound();
    // Two frames pass before the file is read, so the save need not happen inside EnableSound.
    next.Frames(2);
    EXPECT_EQ(next.flow.DataFile("sound_data.data"), R"({"sound_on":true})");
}

/// The shipped sounds copied into a memory folder, `missing` left out and `damaged` cut short.
pulley::AudioServerDefinition SoundsWith(pulley::MemoryFileSystem& files, std::string_view missing,
                                         std::string_view damaged) {
    files.CreateDirectories("/sounds");
    for (const auto& entry : std::filesystem::directory_iterator(
             Talvo::PrototypeTemplate::testing::SourceContentFolder() / "sounds")) {
        // Sounds are matched by file name without extension: "launch" stands for `launch.wav`.
        const std::string name = entry.path().stem().string();
        if (name == missing) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (name == damaged) {
            // The front half stays, so the file is found but ends early, which the test below
            // expects to be reported as truncated.
            bytes.resize(bytes.size() / 2);
        }
        auto out = files.OpenForWrite("/sounds/" + entry.path().filename().string());
        out->Write(bytes);
        out->Close();
    }
    pulley::AudioServerDefinition audio;
    // The definition only points at `files`, so the caller's file system must outlive the scene
    // that uses it.
    audio.files = &files;
    audio.soundFolder = "/sounds";
    return audio;
}

TEST(GameSounds, AMissingAndADamagedFileGiveOneWarningEachAndTheGamePlaysOnWithoutThem) {
    // Declared before the scene, and so destroyed after it.
    pulley::MemoryFileSystem sounds;
    GameScene scene(1.0 / 60.0, SoundsWith(sounds, GameSounds::Launch, GameSounds::Entry));
    LiftManager& lift = StartHolding(scene, CentreOnly(10, 6, 10.0f));
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.CharactersInLift().size() == 10; }, 900));
    scene.ReleaseAt(scene.ThirdOf(1));
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.WinCount() > 0; }, 900))
        << "the level is played to its end";

    // Reads the whole captured log, so an unrelated warning would fail the count too.
    std::vector<std::string> warnings;
    for (const pulley::LogLine& line : scene.log.Lines()) {
        if (line.level == pulley::LogLevel::Warning) {
            warnings.push_back(line.text);
        }
    }
    ASSERT_EQ(warnings.size(), 2u) << "one each, however often they were asked for";
    EXPECT_THAT(warnings, ::testing::UnorderedElementsAre(
                              ::testing::AllOf(::testing::HasSubstr("/sounds/launch.wav"),
                                               ::testing::HasSubstr("No such file")),
                              ::testing::AllOf(::testing::HasSubstr("/sounds/entry.wav"),
                                               ::testing::HasSubstr("truncated"))));
    const pulley::AudioServer& audio = scene.Audio();
    // Ten characters landed, yet no Entry is recorded: a sound that could not be loaded leaves no
    // record, while the others are kept as usual.
    EXPECT_EQ(audio.Recorder().Count(GameSounds::Launch), 0u);
    EXPECT_EQ(audio.Recorder().Count(GameSounds::Entry), 0u);
    EXPECT_EQ(audio.Recorder().Count(GameSounds::Warning), 1u);
    EXPECT_EQ(audio.Recorder().Count(GameSounds::Leave), 1u);
    EXPECT_EQ(audio.Recorder().Count(TemplateSounds::Win), 1u);
}

// The load counts up to full and no further, so 3.0 sounds like 1.0, and a load that is not a
// number falls back to the plain pitch of 1.
TEST(GameSounds, PitchAndPanFollowTheLoadTheLaunchCountAndTheSide) {
    EXPECT_FLOAT_EQ(GameSounds::EntryPitch(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(GameSounds::EntryPitch(1.0f), std::exp2(7.0f / 12.0f));
    EXPECT_FLOAT_EQ(GameSounds::EntryPitch(3.0f), GameSounds::EntryPitch(1.0f)) << "past full";
    EXPECT_FLOAT_EQ(GameSounds::EntryPitch(NAN), 1.0f);
    std::vector<float> launches;
    for (int i = 0; i < 10; ++i) {
        launches.push_back(GameSounds::LaunchPitch(i));
    }
    // adjacent_find compares neighbours only; a pitch may return after a different one.
    EXPECT_EQ(std::adjacent_find(launches.begin(), launches.end()), launches.end())
        << "no two launches in a row share a pitch";
    for (const float pitch : launches) {
        EXPECT_NEAR(pitch, 1.0f, 0.07f) << "a spread, not a melody";
    }
    EXPECT_LT(GameSounds::PanFor(SideToLaunch::Left), 0.0f);
    EXPECT_EQ(GameSounds::PanFor(SideToLaunch::Center), 0.0f);
    EXPECT_GT(GameSounds::PanFor(SideToLaunch::Right), 0.0f);
}

} // namespace
} // namespace game_testing
