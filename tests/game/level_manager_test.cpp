/*
 * Checks how a level sets input mode and sides from the lifts in its step, counts deliveries and
 * decides its end, and also its camera, its removal and the lose window's text. The tests that
 * play a level out mostly start it, wait until the crowd is ready and the lift open, put
 * characters straight into the lift, then run frames until the level flow logs a win or a loss.
 * Frames are 0.125 s by default, so a limit of 80 is 10 s; one test plays with pointer input at 60
 * frames a second instead.
 */
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/virtual_camera.h"
#include "engine/ui/label.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/progress/currency.h"
#include "template/ui/lose_window.h"
#include "tests/game/game_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace game_testing {
namespace {

using Talvo::PrototypeTemplate::Demo::DemoGraph;

// Keeps the default capacity of 10 and the default single step, which names LiftCenter. The stars
// are measured on the range from `validateCount` to `crowd`, so the pair also fixes the rating a
// delivery earns.
TestLevel CentreOnly(int crowd, int validateCount) {
    TestLevel setup;
    setup.lifts[0].enabled = false;
    setup.lifts[2].enabled = false;
    setup.crowd = crowd;
    setup.validateCount = validateCount;
    return setup;
}

/// The names of the star effects shown, left to right.
std::vector<std::string> Stars() {
    std::vector<std::string> names;
    for (const auto& effect : DemoGraph::DemoCameraManager().Particles()) {
        // Empty slots are skipped, so the result can be shorter than the particle list.
        if (effect) {
            names.push_back(effect->Name());
        }
    }
    return names;
}

TEST(LevelManager, CentreOnlyStepsPlayInSingleModeWithTheCentreLiftOnCenter) {
    GameScene scene;
    TestLevel setup = CentreOnly(4, 2);
    // Side and mode are authored differently from what is expected, so the test passes only if the
    // level overwrites both. The launcher text starts with a comma because it is appended to
    // fields that are already there.
    setup.lifts[1].side = "Right";
    setup.launcherFields += R"(, "InputMode": "Triple")";
    scene.StartWith(setup);
    scene.Frame();
    EXPECT_EQ(scene.Launcher().InputMode, InputMode::Single);
    EXPECT_EQ(scene.Lift(1).Side, SideToLaunch::Center);
}

// Two halves leave no middle to aim at: the centre lift moves from its default Center to Left, and
// the right lift keeps Right.
TEST(LevelManager, CentreAndRightPlayInHalvesWithTheCentreLiftOnTheLeft) {
    GameScene scene;
    TestLevel setup = CentreOnly(4, 2);
    setup.lifts[2].enabled = true;
    setup.steps = {R"({"LiftCenter": true, "LiftRight": true})"};
    scene.StartWith(setup);
    scene.Frame();
    EXPECT_EQ(scene.Launcher().InputMode, InputMode::Double);
    EXPECT_EQ(scene.Lift(1).Side, SideToLaunch::Left);
    EXPECT_EQ(scene.Lift(2).Side, SideToLaunch::Right);
    EXPECT_FALSE(scene.Lift(0).GetGameObject().ActiveSelf()) << "a disabled lift is switched off";
}

TEST(LevelManager, AllThreePlayInThirds) {
    GameScene scene;
    TestLevel setup;
    setup.crowd = 4;
    // Left and right are authored swapped, so the expected sides can only come from the level.
    setup.lifts[0].side = "Right";
    setup.lifts[2].side = "Left";
    setup.steps = {R"({"LiftLeft": true, "LiftCenter": true, "LiftRight": true})"};
    scene.StartWith(setup);
    scene.Frame();
    EXPECT_EQ(scene.Launcher().InputMode, InputMode::Triple);
    EXPECT_EQ(scene.Lift(0).Side, SideToLaunch::Left);
    EXPECT_EQ(scene.Lift(1).Side, SideToLaunch::Center);
    EXPECT_EQ(scene.Lift(2).Side, SideToLaunch::Right);
}

// This pair of lifts gets no arrangement of its own, unlike centre with right: the authored Double
// mode and the left lift's Right side both survive, and the centre lift keeps its default side.
TEST(LevelManager, LeftAndCentreLeaveTheAuthoredModeAndSidesAlone) {
    GameScene scene;
    TestLevel setup;
    setup.crowd = 4;
    setup.lifts[0].side = "Right";
    setup.launcherFields += R"(, "InputMode": "Double")";
    setup.steps = {R"({"LiftLeft": true, "LiftCenter": true})"};
    scene.StartWith(setup);
    scene.Frame();
    EXPECT_EQ(scene.Launcher().InputMode, InputMode::Double);
    EXPECT_EQ(scene.Lift(0).Side, SideToLaunch::Right);
    EXPECT_EQ(scene.Lift(1).Side, SideToLaunch::Center);
}

TEST(LevelManager, LevelInHandsItsCameraToTheCameraDirection) {
    GameScene scene;
    scene.StartWith(CentreOnly(4, 2));
    scene.Frame();
    const pulley::Transform& levelCamera = *scene.Level().GetTransform().Find("LevelCamera");
    EXPECT_FALSE(levelCamera.GetGameObject().ActiveSelf()) << "switched off";
    const pulley::Transform& regular =
        *scene.flow.Root("Cameras").GetTransform().Find("RegularCamera");
    EXPECT_NEAR(glm::length(regular.Position() - levelCamera.Position()), 0.0f, 1e-4f);
    // Without this, the distance check would also pass with both cameras at the origin.
    EXPECT_GT(glm::length(levelCamera.Position()), 1.0f) << "a placed camera, not the origin";
}

TEST(LevelManager, BringingALiftInClearsItsValidatedFlagWithinTheCall) {
    GameScene scene;
    scene.StartWith(CentreOnly(4, 2));
    scene.Frame();
    LiftManager& lift = scene.Lift(1);
    lift.Validated = true;
    // No frame runs between the call and the check, so the flag must be cleared at once, not when
    // the 5 s are over. A flag left set would make a lift that is only arriving look finished.
    lift.WaitAndStartDelay(5.0f);
    EXPECT_FALSE(lift.Validated);
}

// Neither step names a lift, so there is nothing to wait for. The three characters are never used,
// so it is the end of the last step that decides the level, and with a goal of 0 nobody delivered
// is enough to win.
TEST(LevelManager, AStepWithNoLiftEndsAfterOneFrame) {
    GameScene scene;
    TestLevel setup = CentreOnly(3, 0);
    setup.steps = {"{}", "{}"};
    scene.StartWith(setup);
    ASSERT_TRUE(scene.UntilReady()); // the frame StartLevel ran in: step 0 began
    EXPECT_EQ(scene.Level().CurrentStep(), 0);
    scene.Frame();
    EXPECT_EQ(scene.Level().CurrentStep(), 1);
    EXPECT_EQ(scene.WinCount(), 0);
    scene.Frame();
    EXPECT_EQ(scene.WinCount(), 1);
    EXPECT_EQ(scene.LogCount("Step validated"), 2);
}

TEST(LevelManager, ValidatedCharactersPaysOnePerCharacterAndAnnounces) {
    GameScene scene;
    scene.StartWith(CentreOnly(12, 5));
    std::vector<std::array<float, 3>> reports;
    const pulley::SubscriptionId id =
        LevelManager::OnCharactersValidated.Subscribe([&](float reached, float goal, float crowd) {
            reports.push_back({reached, goal, crowd});
        });
    const int before = DemoGraph::Currency().Value();
    // Called directly, with no lift involved, so the totals depend on these arguments alone: 7
    // delivered add 7 to the currency.
    scene.Level().ValidatedCharacters(7, 0.7f);
    EXPECT_EQ(scene.Level().Validated, 7);
    EXPECT_EQ(DemoGraph::Currency().Value(), before + 7);
    // LogCount compares whole lines, so this one really ends after the colon and space, without a
    // number.
    EXPECT_EQ(scene.LogCount("Count : "), 1);
    EXPECT_EQ(scene.LogCount("Total validated : 7"), 1);
    scene.Level().ValidatedCharacters(0, 0.0f);
    EXPECT_EQ(DemoGraph::Currency().Value(), before + 7);
    EXPECT_EQ(reports, (std::vector<std::array<float, 3>>{{7, 5, 12}, {7, 5, 12}}))
        << "an empty lift still announces, with unchanged totals";
    // The event is static and outlives this test, while the handler writes to the local `reports`;
    // left subscribed, a later level would call into a destroyed vector. The checks above are
    // EXPECTs, so a failure still gets here.
    LevelManager::OnCharactersValidated.Unsubscribe(id);
}

TEST(LevelManager, DeliveringExactlyTheGoalWins) {
    GameScene scene;
    scene.StartWith(CentreOnly(12, 6));
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.AddToLift(lift, 6);
    // Stops at either outcome, so a wrong loss shows in the next check instead of running out the
    // 60 frames.
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.WinCount() + scene.LoseCount() > 0; }, 60));
    EXPECT_EQ(scene.WinCount(), 1);
    EXPECT_EQ(scene.Level().Ended(), LevelManager::Outcome::Won);
    scene.Frames(16);
    // t = (6 - 6) / (12 - 6) = 0: one star.
    EXPECT_EQ(Stars(), (std::vector<std::string>{"StarWin", "StarLose", "StarLose"}));
}

// Five are one short of the goal. Seven characters are still unused, but the only step ends when
// the lift leaves, so the level is decided without them.
TEST(LevelManager, TooFewDeliveredLoses) {
    GameScene scene;
    scene.StartWith(CentreOnly(12, 6));
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.AddToLift(lift, 5);
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.WinCount() + scene.LoseCount() > 0; }, 60));
    EXPECT_EQ(scene.LoseCount(), 1);
    EXPECT_EQ(scene.Level().Ended(), LevelManager::Outcome::Lost);
}

// All five go in the first lift ride, leaving nobody for the second step. The level is decided
// there and then, with 5 delivered against a goal of 3.
TEST(LevelManager, AUsedUpCrowdEndsTheLevelAtTheEndOfAStepThatIsNotTheLast) {
    GameScene scene;
    TestLevel setup = CentreOnly(5, 3);
    setup.steps = {R"({"LiftCenter": true})", R"({"LiftCenter": true})"};
    scene.StartWith(setup);
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.AddToLift(lift, 5);
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.WinCount() > 0; }, 60));
    EXPECT_EQ(scene.LogCount("Step validated"), 0) << "it ended right after the first step";
    scene.Frames(16);
    // t = (5 - 3) / (5 - 3) = 1: three stars.
    EXPECT_EQ(Stars(), (std::vector<std::string>{"StarWin", "StarWin", "StarWin"}));
}

// The step names two lifts but the whole crowd of four enters the centre one. The right lift is
// still not validated when the win comes, so the step did not wait for it.
TEST(LevelManager, ALiftLeftEmptyDoesNotHoldTheLevelOnceTheCrowdIsUsedUp) {
    GameScene scene;
    TestLevel setup = CentreOnly(4, 2);
    setup.lifts[2].enabled = true;
    setup.steps = {R"({"LiftCenter": true, "LiftRight": true})"};
    scene.StartWith(setup);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(scene.Lift(1)));
    ASSERT_TRUE(scene.UntilOpen(scene.Lift(2)));
    scene.AddToLift(scene.Lift(1), 4);
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.WinCount() > 0; }, 80))
        << "the empty right lift can receive nobody: the level ends";
    EXPECT_FALSE(scene.Lift(2).Validated);
}

TEST(LevelManager, ALoneCharacterIsDeliveredOnceTheCrowdIsUsedUp) {
    GameScene scene;
    scene.StartWith(CentreOnly(1, 1));
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.AddToLift(lift, 1);
    // With no countdown running, the empty crowd is what sends this lift off.
    EXPECT_FALSE(lift.IsActionRunning()) << "one entry starts no countdown";
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.WinCount() > 0; }, 80));
    EXPECT_EQ(scene.Level().Validated, 1);
}

// Six delivered are held against a goal of 4, a win, and of 8, which is more than the crowd and so
// a loss. The step list is emptied, so the lift's own record sets its start: a delay of 0.25 s is
// two frames.
TEST(LevelManager, ALiftConfigLevelIsDecidedWhenItsCrowdIsUsedUp) {
    for (const int goal : {4, 8}) {
        GameScene scene;
        TestLevel setup = CentreOnly(6, goal);
        setup.liftConfig = true;
        setup.steps = {};
        setup.lifts[1].record = R"("StartDelay": true, "DelayStart": 0.25)";
        scene.StartWith(setup);
        LiftManager& lift = scene.Lift(1);
        ASSERT_TRUE(scene.UntilReady());
        ASSERT_TRUE(scene.UntilOpen(lift));
        scene.AddToLift(lift, 6);
        ASSERT_TRUE(scene.FramesUntil([&] { return scene.WinCount() + scene.LoseCount() > 0; }, 80))
            << "goal " << goal;
        EXPECT_EQ(scene.WinCount(), goal <= 6 ? 1 : 0) << "goal " << goal;
        EXPECT_EQ(scene.LoseCount(), goal <= 6 ? 0 : 1) << "goal " << goal;
        // Runs 2.5 s more to show that neither outcome is logged a second time.
        scene.Frames(20);
        EXPECT_EQ(scene.WinCount() + scene.LoseCount(), 1) << "decided once";
    }
}

// The four delivered already meet the goal of 4, yet nothing is decided: this kind of level ends
// when the crowd is used up, and two of six remain.
TEST(LevelManager, ALiftConfigLevelWaitsWhileCharactersAreLeft) {
    GameScene scene;
    TestLevel setup = CentreOnly(6, 4);
    setup.liftConfig = true;
    setup.steps = {};
    setup.lifts[1].record = R"("StartDelay": true, "DelayStart": 0)";
    scene.StartWith(setup);
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.AddToLift(lift, 4);
    scene.Frames(60);
    EXPECT_TRUE(lift.Validated);
    EXPECT_EQ(scene.WinCount() + scene.LoseCount(), 0) << "two are still to launch";
}

TEST(LevelManager, LevelOutRemovesTheLevelAtTheEndOfTheFrame) {
    GameScene scene;
    scene.StartWith(CentreOnly(4, 2));
    scene.Frames(4);
    // The references are taken before LevelOut and turn false once their object is destroyed, so
    // they can be tested after the level is gone.
    pulley::Ref<pulley::GameObject> root(scene.Level().GetGameObject());
    pulley::Ref<pulley::GameObject> lift(scene.Lift(1).GetGameObject());
    scene.Level().LevelOut();
    EXPECT_TRUE(root) << "it still answers in this frame";
    scene.Frame();
    EXPECT_FALSE(root);
    EXPECT_FALSE(lift) << "its lifts go with it";
}

// A whole turn as a player plays it, on real physics at 60 frames a second: hold to send a
// stream, release to send the lift off with who is inside.
TEST(LevelManagerPlay, HoldingSendsAStreamAndReleasingSendsTheLiftOff) {
    GameScene scene(1.0 / 60.0);
    scene.StartWith(CentreOnly(20, 4));
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.UntilReady(600));
    ASSERT_TRUE(scene.UntilOpen(lift, 600));
    scene.PressAt(scene.ThirdOf(1));
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.CharactersInLift().size() >= 5; }, 600))
        << "the stream reaches the lift";
    // At least five are inside, so six launched allows for one still in the air.
    EXPECT_GE(scene.Launcher().launched, 6) << "about six a second leave the crowd";
    scene.ReleaseAt(scene.ThirdOf(1));
    scene.Frame();
    // Counted after the frame that feeds the release, so a landing in that same frame is included
    // in what should be delivered.
    const int inside = static_cast<int>(lift.CharactersInLift().size());
    EXPECT_TRUE(lift.CharactersTargetingLift().empty()) << "the flyers turn back";
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.Level().Validated > 0; }, 10))
        << "the release cut the door timer: the lift leaves at once";
    EXPECT_EQ(scene.Level().Validated, inside);
}

TEST(LevelManager, AFallenLiftTellsTheLoseWindowThatItWasOverloaded) {
    GameScene scene;
    TestLevel setup = CentreOnly(8, 3);
    setup.lifts[1].capacity = 3.0f;
    LevelManager& level = scene.StartWith(setup);
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    EXPECT_FALSE(level.AnyLiftFell());
    // Four against a capacity of three. No frame runs before the next check, so the level reports
    // the fall from the overload itself, not from the lift reaching the ground.
    scene.AddToLift(lift, 4);
    EXPECT_TRUE(level.AnyLiftFell()) << "from the overload on";
    ASSERT_TRUE(scene.FramesUntil(
        [] {
            return DemoGraph::DemoUIManager().GetLoseWindow().VisibilityStatus() ==
                   Talvo::PrototypeTemplate::WindowVisibilityStatus::Opened;
        },
        40));
    pulley::GameObject& interface = scene.flow.Root("Interface");
    EXPECT_EQ(Talvo::PrototypeTemplate::testing::FlowWorld::Get<pulley::Label>(
                  interface, "LoseWindow/Panel/Cause")
                  .Text(),
              "A LIFT WAS OVERLOADED");
    // None of the four aboard the fallen lift count as delivered, so the text shows 0 against the
    // goal of 3.
    EXPECT_EQ(Talvo::PrototypeTemplate::testing::FlowWorld::Get<pulley::Label>(
                  interface, "LoseWindow/Panel/Count")
                  .Text(),
              "0 / 3 DELIVERED");
}

} // namespace
} // namespace game_testing
