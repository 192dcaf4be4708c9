/*
 * Checks how a held press becomes launches: which side the pointer aims at, how many characters
 * leave in a frame, who is picked, and what sliding, releasing or stopping does. The scene tests
 * start a level, wait until it is ready, then press and step frames, reading the outcome from the
 * launcher, the lifts and the arrow. Launch rates are set to suit the frame time, so that the
 * number of launches follows from the number of frames. The expected pick is worked out again from
 * the characters' positions, apart from the launcher's own choice.
 */
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "tests/game/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace game_testing {
namespace {

using Side = SideToLaunch;

TEST(CharacterLauncherSides, ThePointerPicksASideByTheScreenSplit) {
    const float w = 1080.0f;
    // At a width of 1080 the halves meet at 540 and the thirds at 360 and 720. Each boundary is
    // tried exactly and one pixel below, which shows that the boundary itself belongs to the side
    // on its right. Single mode aims at the centre even close to the edges.
    const std::vector<std::tuple<InputMode, float, Side>> table = {
        {InputMode::Single, 10.0f, Side::Center},
        {InputMode::Single, 1070.0f, Side::Center},
        {InputMode::Double, 539.0f, Side::Left},
        {InputMode::Double, 540.0f, Side::Right}, // exactly W x 0.5 aims right
        {InputMode::Triple, 359.0f, Side::Left},
        {InputMode::Triple, 360.0f, Side::Center}, // exactly W / 3 aims at the centre
        {InputMode::Triple, 719.0f, Side::Center},
        {InputMode::Triple, 720.0f, Side::Right}, // exactly W x 2 / 3
        {InputMode::Triple, 1079.0f, Side::Right},
    };
    for (const auto& [mode, x, side] : table) {
        EXPECT_EQ(CharacterLauncher::SideForPointer(mode, x, w), side)
            << "mode " << static_cast<int>(mode) << " x " << x;
    }
    // The cast makes a value that is none of the three modes, which must throw and not fall back
    // to some side.
    EXPECT_THROW(CharacterLauncher::SideForPointer(static_cast<InputMode>(3), 10.0f, w),
                 std::out_of_range);
}

// The launcher text is a run of JSON fields without braces, and an empty string adds none.
TestLevel ThreeLifts(int crowd, const std::string& launcher) {
    TestLevel setup;
    setup.steps = {R"({"LiftLeft": true, "LiftCenter": true, "LiftRight": true})"};
    setup.crowd = crowd;
    setup.launcherFields = launcher;
    return setup;
}

/// Every crowd member still in the scene: the pool and those launched.
std::vector<Character*> Crowd(const GameScene& scene) {
    // Goes through the launcher's children and not its pool, because a launched character has left
    // the pool but is still a child. One that enters a lift gets a new parent and is no longer
    // found here. Children without a Character are skipped.
    std::vector<Character*> crowd;
    for (pulley::Transform* child : scene.Launcher().GetTransform().Children()) {
        if (Character* character = child->GetGameObject().GetComponent<Character>()) {
            crowd.push_back(character);
        }
    }
    return crowd;
}

/// The character the launcher picks for `side` from these crowd members: the window is the ten
/// nearest the lifts (largest z), sorted by x.
Character* ExpectedPick(std::vector<Character*> crowd, Side side) {
    // The list came in by value, so sorting and cutting it leaves the caller's list as it was.
    std::sort(crowd.begin(), crowd.end(), [](Character* a, Character* b) {
        return a->GetTransform().Position().z > b->GetTransform().Position().z;
    });
    // With fewer than ten characters the window is simply smaller; without the min, resize would
    // pad the list with null pointers for the next sort to dereference.
    crowd.resize(std::min<std::size_t>(crowd.size(), 10));
    std::sort(crowd.begin(), crowd.end(), [](Character* a, Character* b) {
        return a->GetTransform().Position().x < b->GetTransform().Position().x;
    });
    // After the sort by x the ends are the outermost characters. The centre takes index size / 2,
    // so 5 of ten or 2 of four, the right-hand one of the middle pair. The crowd must not be
    // empty, as front and back need an element.
    switch (side) {
    case Side::Left:
        return crowd.front();
    case Side::Center:
        return crowd[crowd.size() / 2];
    case Side::Right:
        return crowd.back();
    }
    return nullptr;
}

// A character sent home stops flying and drops out of this list, even though it is still a child
// of the launcher.
std::vector<Character*> Launched(const GameScene& scene) {
    std::vector<Character*> launched;
    for (Character* character : Crowd(scene)) {
        if (character->IsFlying()) {
            launched.push_back(character);
        }
    }
    return launched;
}

TEST(CharacterLauncher, FivePerSecondWithHalfSecondFramesLaunchesTwoAndGoesBelowZero) {
    GameScene scene(0.5);
    // A frame of 0.5 s gets through whole only if the clock's cap is at least that long; a shorter
    // delta would upset the sums below.
    scene.flow.world.GetClock().SetMaximumDeltaTime(1.0f);
    TestLevel setup;
    setup.crowd = 12;
    setup.launcherFields =
        R"("_launchPerSecond": 5, "NumberToSpawnPerFrame": 4, "DistanceSpawn": 1)";
    scene.StartWith(setup);
    ASSERT_TRUE(scene.UntilReady());
    scene.PressAt(scene.ThirdOf(1));
    scene.Frame();
    // T = 0.2 s; 0.5 / 0.2 = 2.5 -> n = 2; 0.5 - 0.5 x 2 = -0.5.
    EXPECT_EQ(scene.Launcher().launched, 2);
    // Each launch takes off the whole frame time and not the 0.2 s interval. Two launches thus
    // leave a debt, which the next frame only pays back.
    EXPECT_FLOAT_EQ(scene.Launcher().LaunchAccumulator(), -0.5f);
    scene.Frame();
    EXPECT_EQ(scene.Launcher().launched, 2) << "-0.5 + 0.5 = 0 is below T";
    // Starting from 0, this frame repeats the first one: 0.5 s gathered, two launches, -0.5 left.
    scene.Frame();
    EXPECT_EQ(scene.Launcher().launched, 4);
    EXPECT_FLOAT_EQ(scene.Launcher().LaunchAccumulator(), -0.5f);
}

class LauncherPickTest : public ::testing::TestWithParam<Side> {};

// A crowd of sixteen is larger than the window, so the six characters at the back must be left out
// of the choice.
TEST_P(LauncherPickTest, TheSidePicksFromAWindowOfTheTenFrontCharacters) {
    GameScene scene;
    // 8 launches a second and 0.125 s frames: one launch per held frame.
    scene.StartWith(ThreeLifts(16, R"("_launchPerSecond": 8, "NumberToSpawnPerFrame": 4,
                                      "DistanceSpawn": 2)"));
    ASSERT_TRUE(scene.UntilReady());
    scene.Frames(40); // the crowd settles against the barrier
    // The side doubles as the index of the screen third and of the lift, so this relies on Left,
    // Center and Right being 0, 1 and 2.
    scene.PressAt(scene.ThirdOf(static_cast<int>(GetParam())));
    scene.Frame();
    const std::vector<Character*> launched = Launched(scene);
    ASSERT_EQ(launched.size(), 1u);
    // A launch changes neither x nor z in its frame, and nothing moves after the launcher's
    // update, so the window can be rebuilt from where everyone stands now.
    EXPECT_EQ(launched.front(), ExpectedPick(Crowd(scene), GetParam()));
    EXPECT_EQ(scene.Launcher().CharacterAvailable(), 15);
    EXPECT_EQ(scene.Launcher().TargetLift(), &scene.Lift(static_cast<int>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Sides, LauncherPickTest,
                         ::testing::Values(Side::Left, Side::Center, Side::Right));

TEST(CharacterLauncher, WithFourInThePoolTheCentrePicksTheThirdFromTheLeft) {
    GameScene scene;
    TestLevel setup;
    setup.crowd = 4;
    setup.launcherFields =
        R"("_launchPerSecond": 8, "NumberToSpawnPerFrame": 4, "DistanceSpawn": 1)";
    scene.StartWith(setup);
    ASSERT_TRUE(scene.UntilReady());
    scene.Frames(24);
    scene.PressAt(scene.ThirdOf(1));
    scene.Frame();
    std::vector<Character*> crowd = Crowd(scene);
    // The launched character is still among the launcher's children, so the sort below covers the
    // same four that the launcher chose from.
    ASSERT_EQ(crowd.size(), 4u);
    std::sort(crowd.begin(), crowd.end(), [](Character* a, Character* b) {
        return a->GetTransform().Position().x < b->GetTransform().Position().x;
    });
    ASSERT_EQ(Launched(scene).size(), 1u);
    EXPECT_EQ(Launched(scene).front(), crowd[2]) << "index 4 / 2 = 2 of the window by x";
}

TEST(CharacterLauncher, APressWithAnEmptyPoolStartsTheLevelOnceAndMovesTheArrow) {
    GameScene scene;
    // With nobody to launch, the level start and the arrow can be watched on their own.
    scene.StartWith(ThreeLifts(0, ""));
    ASSERT_TRUE(scene.UntilReady());
    const pulley::Image& arrow = *scene.Launcher().DirectionArrow;
    EXPECT_EQ(arrow.RendererAlpha(), 0.0f) << "hidden before the first press";
    scene.PressAt(scene.ThirdOf(0));
    scene.Frame();
    EXPECT_TRUE(scene.Launcher().GameStarted());
    EXPECT_EQ(scene.CoordinatorEvents("start_level"), 1);
    // One held frame: the angle goes 20 % of the way to +45, the x 20 % of the way to the left
    // lift's x (-4).
    EXPECT_NEAR(arrow.GetTransform().LocalEulerAngles().z, 9.0f, 1e-3f);
    EXPECT_NEAR(arrow.GetTransform().Position().x, -0.8f, 1e-4f);
    // A release and a new press are needed to produce a second press; holding on would not test
    // the event count.
    scene.ReleaseAt(scene.ThirdOf(0));
    scene.Frame();
    scene.PressAt(scene.ThirdOf(0));
    scene.Frame();
    EXPECT_EQ(scene.CoordinatorEvents("start_level"), 1) << "only the first press starts it";
    EXPECT_EQ(scene.Launcher().launched, 0);
}

TEST(CharacterLauncher, AfterStopPlayNoPressHasAnyEffect) {
    GameScene scene;
    scene.StartWith(ThreeLifts(6, R"("NumberToSpawnPerFrame": 4, "DistanceSpawn": 1)"));
    ASSERT_TRUE(scene.UntilReady());
    scene.Launcher().StopPlay();
    const pulley::Transform& arrow = scene.Launcher().DirectionArrow->GetTransform();
    // This is a copy, while arrow refers to the live transform, so the comparison after six held
    // frames can reveal a movement.
    const pulley::Vector3 before = arrow.Position();
    scene.PressAt(scene.ThirdOf(0));
    scene.Frames(6);
    EXPECT_FALSE(scene.Launcher().GameStarted());
    EXPECT_EQ(scene.Launcher().launched, 0);
    EXPECT_EQ(arrow.Position(), before);
    EXPECT_EQ(arrow.LocalEulerAngles().z, 0.0f);
}

TEST(CharacterLauncher, SlidingToAnotherSideSendsTheFlyersOfTheFirstHome) {
    GameScene scene;
    scene.StartWith(ThreeLifts(12, R"("_launchPerSecond": 8, "NumberToSpawnPerFrame": 4,
                                      "DistanceSpawn": 1)"));
    ASSERT_TRUE(scene.UntilReady());
    scene.PressAt(scene.ThirdOf(0));
    // At 8 launches a second and 0.125 s a frame, two held frames give the two flyers counted
    // below.
    scene.Frames(2);
    LiftManager& left = scene.Lift(0);
    // Copied because the lift's own list is emptied by the slide, and the test still has to find
    // these characters afterwards.
    const std::vector<Character*> toLeft = left.CharactersTargetingLift();
    ASSERT_EQ(toLeft.size(), 2u);
    // The press is still held during the move. The one frame that follows both sends the left
    // lift's flyers home and launches a character at the centre.
    scene.MoveTo(scene.ThirdOf(1));
    scene.Frame();
    EXPECT_TRUE(left.CharactersTargetingLift().empty());
    const std::vector<Character*> pool = scene.Launcher().Pool();
    for (Character* character : toLeft) {
        // Sent home and back in the pool at once; one launched from behind the home line is
        // home again within the frame.
        EXPECT_FALSE(character->IsFlying());
        EXPECT_NE(std::find(pool.begin(), pool.end(), character), pool.end());
    }
    EXPECT_EQ(scene.Lift(1).CharactersTargetingLift().size(), 1u) << "then the centre is aimed at";
    EXPECT_EQ(scene.Launcher().CurrentSide(), Side::Center);
}

TEST(CharacterLauncher, ReleasingSendsTheFlyersHomeAndFadesTheArrow) {
    GameScene scene;
    TestLevel setup;
    setup.crowd = 10;
    setup.launcherFields =
        R"("_launchPerSecond": 8, "NumberToSpawnPerFrame": 4, "DistanceSpawn": 1)";
    scene.StartWith(setup);
    ASSERT_TRUE(scene.UntilReady());
    scene.PressAt(scene.ThirdOf(1));
    scene.Frames(3);
    // Three launches leave seven in the pool, so the count of ten after the release shows that all
    // three came back.
    ASSERT_EQ(scene.Lift(1).CharactersTargetingLift().size(), 3u);
    scene.ReleaseAt(scene.ThirdOf(1));
    scene.Frame();
    EXPECT_TRUE(scene.Lift(1).CharactersTargetingLift().empty());
    EXPECT_EQ(scene.Launcher().CharacterAvailable(), 10) << "re-added at once";
    // With the frame of the release this makes four frames, or 0.5 s, which is past the end of the
    // fade.
    scene.Frames(3);
    EXPECT_EQ(scene.Launcher().DirectionArrow->RendererAlpha(), 0.0f) << "faded in 0.2 s";
}

} // namespace
} // namespace game_testing
