/*
 * Steps small levels frame by frame and checks how a lift turns entries into load, colour, camera
 * noise and a door countdown, and how it ends in a validation or a fall. The load is weight over
 * capacity: above 1 the lift falls and the level reports a loss, while a countdown that ends first
 * validates the riders and adds them to the level's total. The fixture opens the centre lift
 * alone, and the tests then put characters straight into it and read its state, the log, the
 * haptic pulses and the level. Some effects must hold inside the call that adds a character,
 * others come only after further frames, so where a test steps the scene is part of what it
 * checks.
 */
#include "engine/animation/animator.h"
#include "engine/render/camera_noise.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_graph.h"
#include "tests/game/game_scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace game_testing {
namespace {

using Talvo::PrototypeTemplate::Demo::DemoGraph;
using State = LiftManager::LiftState;

// Band 0 is the fullest load and band 4 the emptiest that still gets a label. Two limits are hit
// exactly, 0.95 and 0.2, and both ratios belong to the side below the limit.
TEST(LiftManagerLabels, CompletionBandsFollowTheLoadRatio) {
    // Ratios as the lift computes them, weight over capacity in floats.
    const std::vector<std::pair<float, std::optional<int>>> table = {
        {1.0f, 0},
        {20.0f / 21.0f, 0}, // 0.952
        {19.0f / 20.0f, 1}, // exactly 0.95: not above it
        {10.0f / 11.0f, 1}, // 0.909
        {9.0f / 10.0f, 2},
        {17.0f / 20.0f, 2}, // 0.9, 0.85
        {8.0f / 10.0f, 3},
        {7.0f / 10.0f, 3}, // 0.8, 0.7
        {6.0f / 10.0f, 4},
        {21.0f / 100.0f, 4},          // 0.6, 0.21
        {2.0f / 10.0f, std::nullopt}, // exactly 0.2: no label
        {0.0f, std::nullopt},
    };
    for (const auto& [ratio, band] : table) {
        EXPECT_EQ(LiftManager::CompletionLabelIndex(ratio), band) << "ratio " << ratio;
    }
}

TEST(LiftManagerLabels, TheCurrencyLabelShowsTheCountAndTheGreenDiamond) {
    EXPECT_EQ(LiftManager::CurrencyLabelText(7),
              "+7 <sprite=\"SpriteDiamond\" index=0 color=#55FF55FF>");
}

/// A level with the centre lift alone, stepped until its entrance is open.
class LiftManagerTest : public ::testing::Test {
protected:
    // Returns the lift once its entrance is open, with nobody added yet. The fields argument is a
    // list of JSON members without the outer braces. The waits use EXPECT because gtest's ASSERT
    // macros need a function that returns void, so a lift that fails to open is reported here
    // while the test itself runs on.
    LiftManager& OpenCentre(float capacity, int crowd = 12, const std::string& fields = "",
                            int bonus = 0) {
        TestLevel setup;
        setup.lifts[0].enabled = false;
        setup.lifts[2].enabled = false;
        setup.lifts[1].capacity = capacity;
        setup.lifts[1].fields = fields;
        setup.lifts[1].bonusPassengers = bonus;
        setup.crowd = crowd;
        setup.validateCount = 5;
        scene.StartWith(setup);
        LiftManager& lift = scene.Lift(1);
        EXPECT_TRUE(scene.UntilReady());
        EXPECT_TRUE(scene.UntilOpen(lift));
        return lift;
    }
    // Throws when the node or its renderer is absent, so a changed path ends the test with that
    // path in the message instead of a null dereference.
    pulley::Renderer& RendererAt(LiftManager& lift, const std::string& path) {
        pulley::Transform* found = lift.GetTransform().Find(path);
        if (found == nullptr ||
            found->GetGameObject().GetComponent<pulley::Renderer>() == nullptr) {
            throw std::logic_error("no renderer at " + path);
        }
        return *found->GetGameObject().GetComponent<pulley::Renderer>();
    }
    pulley::CameraNoise& Noise() {
        return *scene.flow.Root("Cameras")
                    .GetTransform()
                    .Find("RegularCamera")
                    ->GetGameObject()
                    .GetComponent<pulley::CameraNoise>();
    }

    // gtest builds a new fixture object for each test, so every test starts from its own scene and
    // calls StartWith itself, directly or through OpenCentre.
    GameScene scene;
};

TEST_F(LiftManagerTest, ALoadOfExactlyOneHoldsAndTheFirstAboveFallsOnce) {
    LiftManager& lift = OpenCentre(4.0f);
    scene.AddToLift(lift, 4);
    EXPECT_FLOAT_EQ(lift.LoadCharge(), 1.0f);
    EXPECT_FALSE(lift.HasFallen());
    EXPECT_EQ(scene.LogCount("Fall down"), 0);
    scene.AddToLift(lift, 1);
    EXPECT_TRUE(lift.HasFallen()) << "5 / 4 is above 1";
    EXPECT_EQ(lift.StateLift, State::FallingDown) << "set as the fall starts, inside the call";
    // A sixth character goes in after the fall has begun, and four frames follow, so that a second
    // fall would have the chance to log itself before the count is read.
    scene.AddToLift(lift, 1);
    scene.Frames(4);
    EXPECT_EQ(scene.LogCount("Fall down"), 1) << "a lift falls once";
}

// What matters is whether someone is already aboard, not the number of the entry: in the next test
// a bonus passenger makes the very first entry start the countdown. The capacity of 10 keeps both
// loads far from full.
TEST_F(LiftManagerTest, TheFirstEntryIntoAnEmptyLiftStartsNoCountdown) {
    LiftManager& lift = OpenCentre(10.0f);
    scene.AddToLift(lift, 1);
    EXPECT_FALSE(lift.IsActionRunning());
    EXPECT_EQ(scene.LogCount("Wait and close"), 0);
    scene.AddToLift(lift, 1);
    EXPECT_TRUE(lift.IsActionRunning()) << "the second entry starts it";
    EXPECT_EQ(scene.LogCount("Wait and close"), 1);
}

TEST_F(LiftManagerTest, BonusPassengersMakeTheFirstEntryStartTheCountdown) {
    LiftManager& lift = OpenCentre(10.0f, 12, "", 1);
    EXPECT_FLOAT_EQ(lift.Weight(), 1.0f) << "the passenger weighs on the lift when it comes in";
    EXPECT_FALSE(lift.IsActionRunning());
    scene.AddToLift(lift, 1);
    EXPECT_TRUE(lift.IsActionRunning());
}

TEST_F(LiftManagerTest, GlassDoorsColourOnlyTheFirstCabinRenderer) {
    LiftManager& lift = OpenCentre(10.0f, 12, R"("_chanceGlass": 1)");
    ASSERT_TRUE(lift.HasGlassDoors()) << "a chance of 1 always draws glass";
    pulley::Renderer& frame = RendererAt(lift, "Cabin/Noise/Frame");
    // Copied out before the entries, since the same property is written again when the load
    // changes. The dereference also relies on the lift having set a colour while still empty.
    const pulley::Color empty = *frame.PropertyBlock().GetColor("_BaseColor");
    scene.AddToLift(lift, 3);
    const pulley::Color loaded = *frame.PropertyBlock().GetColor("_BaseColor");
    EXPECT_NE(loaded, empty) << "the first renderer takes the load colour";
    const pulley::Renderer& door = RendererAt(lift, "Cabin/Noise/DoorLeft/Panel");
    // On the frame the load colour arrives through a property block, so the lack of one shows that
    // the door was left alone.
    EXPECT_FALSE(door.HasPropertyBlock());
    ASSERT_NE(door.SharedMaterial(), nullptr);
    EXPECT_EQ(door.SharedMaterial()->Id(), "cabin_glass");
    EXPECT_FALSE(RendererAt(lift, "Cabin/Noise/DoorRight/Panel").HasPropertyBlock());
    EXPECT_FALSE(RendererAt(lift, "Cabin/Noise/SideL").HasPropertyBlock())
        << "no renderer after the first";
    // The rope's colour is stored under _Color and the cabin's under _BaseColor, so the two names
    // have to be kept apart when either is changed.
    EXPECT_EQ(*RendererAt(lift, "RopeLine").PropertyBlock().GetColor("_Color"), loaded)
        << "the rope takes the same colour";
}

TEST_F(LiftManagerTest, WithoutGlassEveryCabinRendererTakesTheLoadColour) {
    LiftManager& lift = OpenCentre(10.0f);
    ASSERT_FALSE(lift.HasGlassDoors());
    scene.AddToLift(lift, 3);
    const pulley::Color loaded =
        *RendererAt(lift, "Cabin/Noise/Frame").PropertyBlock().GetColor("_BaseColor");
    // With glass, both door panels and SideL must stay without a property block; here the same
    // nodes must match the frame.
    for (const char* path : {"Cabin/Noise/DoorLeft/Panel", "Cabin/Noise/DoorRight/Panel",
                             "Cabin/Noise/SideL", "Cabin/Noise/Roof"}) {
        EXPECT_EQ(RendererAt(lift, path).PropertyBlock().GetColor("_BaseColor"), loaded) << path;
    }
    EXPECT_EQ(RendererAt(lift, "Cabin/Noise/DoorLeft/Panel").SharedMaterial()->Id(), "door");
}

TEST_F(LiftManagerTest, AssigningTheSameLoadTwiceChangesNothing) {
    LiftManager& lift = OpenCentre(10.0f);
    // 7 is a marker that the load cannot produce: by the formula below, a load of 1 gives an
    // amplitude of 0.3. If the marker survives the next call, that call did not reach the camera.
    DemoGraph::DemoCameraManager().SetCameraNoise(7.0f, 7.0f);
    lift.SetLoadCharge(lift.LoadCharge());
    EXPECT_EQ(Noise().AmplitudeGain(), 7.0f) << "no camera call for an unchanged load";
    lift.SetLoadCharge(0.3f);
    // m = 0.3 (the content's effect curve is the identity): amplitude m x 0.1 + 0.2, frequency
    // m x 0.5 + 0.5.
    EXPECT_NEAR(Noise().AmplitudeGain(), 0.23f, 1e-5f);
    EXPECT_NEAR(Noise().FrequencyGain(), 0.65f, 1e-5f);
}

// With a capacity of 20 each character adds 0.05, which lets the test stand exactly on the limit
// of 0.1 and then one step above it. Clearing the timer does not validate by itself; the running
// countdown has to take its next step first, hence the frame before the last check.
TEST_F(LiftManagerTest, ReleasingAtATenthOrLessKeepsTheDoorTimer) {
    LiftManager& lift = OpenCentre(20.0f);
    scene.AddToLift(lift, 2); // 0.1: the countdown runs
    ASSERT_TRUE(lift.IsActionRunning());
    const float timer = lift.doorTimer;
    lift.UnlaunchTargetedCharacters(true);
    EXPECT_EQ(lift.doorTimer, timer) << "0.1 is not above 0.1";
    scene.AddToLift(lift, 1); // 0.15
    lift.UnlaunchTargetedCharacters(true);
    EXPECT_EQ(lift.doorTimer, 0.0f);
    scene.Frame();
    EXPECT_EQ(lift.StateLift, State::Validated) << "the countdown ends at its next frame";
}

TEST_F(LiftManagerTest, AfterTheFirstCutOnlyAnEmptyPoolCutsAgain) {
    LiftManager& lift = OpenCentre(10.0f);
    scene.AddToLift(lift, 2);
    lift.UnlaunchTargetedCharacters(true);
    ASSERT_EQ(lift.doorTimer, 0.0f);
    // The first cut has left the timer at 0, where a second cut would change nothing that can be
    // seen. Putting 5 back makes it visible whether the next call cuts.
    lift.doorTimer = 5.0f;
    lift.UnlaunchTargetedCharacters(true);
    EXPECT_EQ(lift.doorTimer, 5.0f) << "once per cycle while characters are left to launch";
    // The characters are taken out without entering the lift, so its load stays at 0.2 and the
    // empty pool is the only thing that differs from the call before.
    while (scene.Launcher().CharacterAvailable() > 0) {
        scene.TakeFromPool();
    }
    lift.UnlaunchTargetedCharacters(true);
    EXPECT_EQ(lift.doorTimer, 0.0f) << "nothing left to launch";
}

TEST_F(LiftManagerTest, ACutBeforeAnyCountdownValidatesOnTheEntryThatStartsIt) {
    LiftManager& lift = OpenCentre(5.0f);
    scene.AddToLift(lift, 1); // 0.2, no countdown yet
    // One of five is 0.2, above the tenth that a cut needs, so the timer drops to 0 although no
    // countdown is there to read it. The zero stays until the next entry starts one.
    lift.UnlaunchTargetedCharacters(true);
    ASSERT_EQ(lift.doorTimer, 0.0f);
    scene.AddToLift(lift, 1);
    EXPECT_EQ(lift.StateLift, State::Validated)
        << "the countdown's first step ran inside AddCharacter, before the timer reset";
}

TEST_F(LiftManagerTest, AnUnlaunchSendsTheFlyingCharactersHomeAndSkipsRemovedOnes) {
    LiftManager& lift = OpenCentre(10.0f);
    Character& flying = scene.TakeFromPool();
    flying.Launch(SideToLaunch::Center, InputMode::Single);
    // The link has two sides, the character's own Target and the lift's list of characters on
    // their way. Both are set here, and both must be cleared by the unlaunch.
    flying.Target = lift.Target;
    lift.SetCharacterTarget(flying);
    Character& removed = scene.TakeFromPool();
    lift.SetCharacterTarget(removed);
    // Destroyed after it joined the lift's list, so the list still holds an entry whose object is
    // gone when the unlaunch walks over it.
    scene.flow.world.Destroy(removed.GetGameObject());
    scene.Frame(); // the removal happens at the end of the frame
    // Counted after the removal, so the one extra character at the end can only be the flying one.
    const int before = scene.Launcher().CharacterAvailable();
    lift.UnlaunchTargetedCharacters(true);
    EXPECT_TRUE(lift.CharactersTargetingLift().empty());
    EXPECT_TRUE(flying.IsGoingHome());
    EXPECT_FALSE(flying.Target);
    EXPECT_EQ(scene.Launcher().CharacterAvailable(), before + 1) << "re-added at once";
    EXPECT_EQ(scene.LogCount("redirect characters"), 1);
}

TEST_F(LiftManagerTest, AnOverloadDuringTheCountdownStopsIt) {
    LiftManager& lift = OpenCentre(4.0f);
    scene.AddToLift(lift, 2);
    ASSERT_TRUE(lift.IsActionRunning());
    scene.AddToLift(lift, 3);
    // Other tests here see a countdown end within 40 frames, so one that survived the overload
    // would show up as a validation. The loss also falls inside this span.
    scene.Frames(40);
    EXPECT_EQ(lift.StateLift, State::FallingDown);
    EXPECT_FALSE(lift.Validated);
    EXPECT_EQ(scene.Level().Validated, 0);
    EXPECT_EQ(scene.LoseCount(), 1);
}

TEST_F(LiftManagerTest, TheLossIsReportedAfterTheRopeEndsAndASecond) {
    LiftManager& lift = OpenCentre(4.0f);
    scene.AddToLift(lift, 5);
    const double overload = scene.Now();
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.LoseCount() == 1; }, 40));
    // Two rope ends 0.1 s apart, then 1 s: 1.2 s, each of the three waits ending on the first
    // frame at or after its time (frames of 0.125 s: 0.125 + 0.125 + 1 = 1.25 s).
    const double elapsed = scene.Now() - overload;
    // Each wait can overrun by up to one frame, so three waits allow 3 x 0.125 = 0.375 s more, and
    // the loss must come between 1.2 s and 1.575 s after the overload.
    EXPECT_GE(elapsed, 1.2);
    EXPECT_LE(elapsed, 1.2 + 3 * scene.flow.frameSeconds);
    EXPECT_FALSE(scene.Launcher().IsReadyToPlay()) << "the launcher stops";
    EXPECT_FALSE(scene.Level().FloorLose->ActiveSelf());
    EXPECT_EQ(scene.Pulses(pulley::HapticPulseKind::HeavyImpact), 2u) << "one per rope end";
    EXPECT_EQ(scene.Pulses(pulley::HapticPulseKind::Failure), 1u);
    EXPECT_EQ(scene.Level().Ended(), LevelManager::Outcome::Lost);
}

// Needs two lifts open at the same time, so it builds its own scene instead of using the fixture.
// One step brings in both, and the crowd of 16 covers the five characters that overload each lift
// of capacity 4.
TEST(LiftManagerFalls, ASecondLiftFallingInALostLevelReportsNoSecondEnd) {
    GameScene scene;
    TestLevel setup;
    setup.lifts[0].capacity = 4.0f;
    setup.lifts[1].capacity = 4.0f;
    setup.lifts[2].enabled = false;
    setup.crowd = 16;
    setup.steps = {R"({"LiftLeft": true, "LiftCenter": true})"};
    scene.StartWith(setup);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(scene.Lift(0)));
    ASSERT_TRUE(scene.UntilOpen(scene.Lift(1)));
    scene.AddToLift(scene.Lift(0), 5);
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.LoseCount() == 1; }, 40));
    EXPECT_EQ(scene.CoordinatorEvents("end_level"), 1);
    scene.AddToLift(scene.Lift(1), 5);
    // The loss count already stands at 1 and cannot tell when the second fall is over, so the
    // lift's emptied rider list serves as the sign. The eight frames after it add another second
    // in which a late report would be counted.
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.Lift(1).CharactersInLift().empty(); }, 40))
        << "the second lift fell all the way";
    scene.Frames(8);
    EXPECT_TRUE(scene.Lift(1).HasFallen());
    EXPECT_EQ(scene.LoseCount(), 1) << "one loss for the level";
    EXPECT_EQ(scene.CoordinatorEvents("end_level"), 1) << "one end_level for the level";
    EXPECT_EQ(scene.Level().Ended(), LevelManager::Outcome::Lost);
}

TEST_F(LiftManagerTest, WithoutRopeEndsTheFallTriggerComesWithTheOverload) {
    // An empty list leaves no rope ends to wait for, where the default two come 0.1 s apart. The
    // fall then has nothing to delay its trigger.
    LiftManager& lift = OpenCentre(4.0f, 12, R"("Attachements": [])");
    const pulley::Animator& animator = *lift.GetGameObject().GetComponent<pulley::Animator>();
    scene.AddToLift(lift, 5);
    EXPECT_TRUE(animator.IsTriggerSet("FallDown")) << "fired inside the overload's call";
}

TEST_F(LiftManagerTest, TheFallenLiftsCharactersAreThrownUpAndRemoved) {
    LiftManager& lift = OpenCentre(4.0f);
    // Held as Refs because the objects are destroyed during the test: a Ref turns false once its
    // object is gone, and the wait below relies on that. The characters are taken from the pool by
    // hand so that the test can keep hold of them.
    std::vector<pulley::Ref<pulley::GameObject>> riders;
    for (int i = 0; i < 5; ++i) {
        Character& rider = scene.TakeFromPool();
        riders.emplace_back(rider.GetGameObject());
        lift.AddCharacter(rider);
    }
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.LoseCount() == 1; }, 40));
    const double crash = scene.Now();
    EXPECT_TRUE(riders.front()) << "still there at the crash";
    ASSERT_TRUE(scene.FramesUntil([&] { return !riders.front(); }, 40));
    // The tolerance of 1e-9 absorbs rounding in the clock. With frames of 0.125 s the first one
    // that meets 2.1 s is the seventeenth, at 2.125 s.
    EXPECT_GE(scene.Now() - crash, 2.1 - 1e-9) << "removed 2.1 s after the crash";
}

TEST_F(LiftManagerTest, AnEmptyValidationCreditsNothingAndShowsNoLabel) {
    std::vector<std::array<float, 3>> reports;
    const pulley::SubscriptionId id =
        LevelManager::OnCharactersValidated.Subscribe([&](float reached, float goal, float crowd) {
            reports.push_back({reached, goal, crowd});
        });
    // Starting the timer on arrival lets the countdown run without an entry, which is how the lift
    // comes to validate while empty.
    LiftManager& lift =
        OpenCentre(10.0f, 12, R"("_startTimerOnArrival": true, "_timerDoorStart": 0.5)");
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.StateLift == State::Validated; }, 40));
    EXPECT_EQ(scene.Level().Validated, 0);
    ASSERT_EQ(reports.size(), 1u) << "an empty lift still reports";
    // The three values are the characters validated so far, the goal of 5 and the crowd of 12, the
    // last two as OpenCentre set them.
    EXPECT_EQ(reports[0], (std::array<float, 3>{0.0f, 5.0f, 12.0f}));
    const pulley::Label& label =
        *lift.GetTransform().Find("Labels/Currency")->GetGameObject().GetComponent<pulley::Label>();
    EXPECT_EQ(label.RendererAlpha(), 0.0f);
    for (const auto& image : lift.TextsCompletion) {
        EXPECT_EQ(image->RendererAlpha(), 0.0f);
    }
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.Validated; }, 20));
    LevelManager::OnCharactersValidated.Unsubscribe(id);
}

TEST_F(LiftManagerTest, AValidationShowsThePlusLabelAndItsBand) {
    LiftManager& lift = OpenCentre(10.0f);
    scene.AddToLift(lift, 7);
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.StateLift == State::Validated; }, 40));
    const pulley::Label& label =
        *lift.GetTransform().Find("Labels/Currency")->GetGameObject().GetComponent<pulley::Label>();
    EXPECT_EQ(label.Text(), LiftManager::CurrencyLabelText(7));
    EXPECT_EQ(label.RendererAlpha(), 1.0f);
    // All five images are checked, so a band left visible beside the right one fails as well.
    for (std::size_t band = 0; band < 5; ++band) {
        EXPECT_EQ(lift.TextsCompletion[band]->RendererAlpha(), band == 3 ? 1.0f : 0.0f)
            << "0.7 is band 3; band " << band;
    }
    EXPECT_EQ(scene.Level().Validated, 7);
    EXPECT_EQ(scene.Pulses(pulley::HapticPulseKind::Success), 1u);
    // The StateLift value and the Validated flag are separate signs. The state changes when the
    // countdown ends, with the riders still to be credited to the label and total; the flag marks
    // the end of the trip, when the lift is empty and weighs nothing.
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.Validated; }, 20));
    EXPECT_TRUE(lift.CharactersInLift().empty());
    EXPECT_EQ(lift.Weight(), 0.0f);
}

TEST_F(LiftManagerTest, TheCounterweightMirrorsTheCabinUntilAFall) {
    TestLevel setup;
    setup.lifts[0].enabled = false;
    setup.lifts[2].enabled = false;
    setup.lifts[1].capacity = 4.0f;
    scene.StartWith(setup);
    // A single frame, taken before the lift is brought in, catches both parts at their starting
    // heights.
    scene.Frame(); // the lift's first frame: _liftHeight -1
    LiftManager& lift = scene.Lift(1);
    const auto cabinY = [&] { return lift.GetTransform().Find("Cabin")->LocalPosition().y; };
    const auto weightY = [&] {
        return lift.GetTransform().Find("Counterweight/Weight")->LocalPosition().y;
    };
    // The content's height curve: -1 -> -0.45, 1 -> 1, scaled by 14.
    EXPECT_NEAR(cabinY(), -0.45f * 14.0f, 1e-4f);
    // The mirroring happens in the curve's input, not its output: the cabin at -1 stands at -0.45
    // x 14 = -6.3, while the weight reads the curve at +1 and stands at 14. The two heights are
    // therefore not each other's negative.
    EXPECT_NEAR(weightY(), 1.0f * 14.0f, 1e-4f) << "the curve at +1";
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.Frames(2);
    EXPECT_NEAR(cabinY(), 0.0f, 1e-4f);
    EXPECT_NEAR(weightY(), 0.0f, 1e-4f);
    scene.AddToLift(lift, 5);
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.LoseCount() == 1; }, 40));
    EXPECT_NEAR(cabinY(), -0.45f * 14.0f, 1e-4f) << "fallen to the pit";
    // Still mirrored, the weight would be back at 14; after a fall it must read -6.3 like the
    // cabin.
    EXPECT_NEAR(weightY(), cabinY(), 1e-4f) << "the counterweight went down with it";
}

// Two passengers on a capacity of 1 make a load of 2 before anyone enters. OpenCentre cannot be
// used, since it expects the entrance to open and this one must stay shut.
TEST_F(LiftManagerTest, ABonusPassengerHeavierThanTheCapacityFallsWhenBroughtIn) {
    TestLevel setup;
    setup.lifts[0].enabled = false;
    setup.lifts[2].enabled = false;
    setup.lifts[1].capacity = 1.0f;
    setup.lifts[1].bonusPassengers = 2;
    scene.StartWith(setup);
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.HasFallen(); }, 60));
    EXPECT_FALSE(lift.IsOpen());
    scene.Frames(40);
    EXPECT_FALSE(lift.IsOpen()) << "a fallen lift never opens";
    EXPECT_EQ(scene.LoseCount(), 1);
}

TEST_F(LiftManagerTest, AnArrivalCountdownBesideAnEarlyEntryValidatesOnce) {
    LiftManager& lift = OpenCentre(10.0f, 12,
                                   R"("_startTimerOnArrival": true, "_timerDoorStart": 1,
                                      "_timerDoor": 1, "_resetTimerOnCharacterAdd": false)");
    scene.AddToLift(lift, 2); // the second entry starts a countdown before the arrival one
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.Validated; }, 60));
    // Sixteen frames are 2 s, longer than either timer of 1, so a second countdown that was still
    // alive would end here and log another count.
    scene.Frames(16);
    EXPECT_EQ(scene.LogCount("Count : "), 1) << "one validation";
    EXPECT_EQ(scene.Level().Validated, 2);
}

TEST_F(LiftManagerTest, ALiftThatComesBackAfterAFillFillsAndLeavesAgain) {
    TestLevel setup;
    // The level runs on lift records with an empty list of steps, because steps mode switches
    // ComeBackAfterFill off, as the last test shows.
    setup.liftConfig = true;
    setup.steps = {};
    setup.lifts[0].enabled = false;
    setup.lifts[2].enabled = false;
    setup.lifts[1].record = R"("StartDelay": true, "DelayStart": 0, "ComeBackAfterFill": true)";
    setup.crowd = 12;
    scene.StartWith(setup);
    LiftManager& lift = scene.Lift(1);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.AddToLift(lift, 3);
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.Validated; }, 80));
    EXPECT_EQ(lift.StateLift, State::Normal) << "back and open: it plays again";
    EXPECT_TRUE(lift.IsOpen());
    EXPECT_EQ(scene.LogCount("destroy : Char0"), 1) << "the riders' removal is logged by name";
    scene.AddToLift(lift, 3);
    EXPECT_TRUE(lift.IsActionRunning()) << "the second entry of the new cycle starts a countdown";
    // The level's total runs on across trips: 3 from the first and 3 from the second make 6, out
    // of a crowd of 12.
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.Level().Validated == 6; }, 80));
}

TEST_F(LiftManagerTest, StepsModeForcesComeBackAfterFillOff) {
    TestLevel setup;
    setup.lifts[0].enabled = false;
    setup.lifts[2].enabled = false;
    setup.lifts[1].record = R"("ComeBackAfterFill": true)";
    scene.StartWith(setup);
    scene.Frame();
    // The setup asks for true and leaves the level in steps mode, so false after one frame shows
    // that the level overrode it. The record and the data the lift reads are checked separately,
    // as both must agree.
    EXPECT_FALSE(scene.Level().LiftRecords()[1].ComeBackAfterFill) << "in the level's record";
    EXPECT_FALSE(scene.Lift(1).Data().ComeBackAfterFill);
}

} // namespace
} // namespace game_testing
