#include "engine/animation/animation_server.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "tests/engine/animation/animation_test_support.h"
#include "tests/support/stepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

using testing::Drive;
using testing::Lift;
using testing::OnTrigger;

/// A world with an animation server stepped by 0.25 s and one lift object with an animator.
class Stage {
public:
    Stage() {
        _world.EmplaceServer<AnimationServer>(_world);
        object = &_world.CreateObject("Lift");
        lift = &object->AddComponent<Lift>();
        animator = &object->AddComponent<Animator>();
        animator->SetController(testing::LiftController());
    }

    World& GetWorld() { return _world; }
    void Frame() { _step.Frame(); }
    void Frames(int count) { _step.Frames(count); }

    GameObject* object = nullptr;
    Lift* lift = nullptr;
    Animator* animator = nullptr;

private:
    World _world;
    ::pulley::testing::Stepper _step{_world, 0.25};
};

/// Runs a function in its Update.
class Script : public Component {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
};

TEST(Animator, ATriggerLeadsToTheNextStateWhoseClipThenPlays) {
    // The animator starts in its default state; a trigger takes the transition waiting for it at
    // the next evaluation, and the new state's clip is written from time 0 on: the arrival's
    // height runs -1 -> 0 over 1 s (-0.75 after 0.25 s) and its doors 0 -> 1 over 0.5 s.
    Stage stage;
    EXPECT_EQ(stage.animator->CurrentStateName(), "Parked");
    stage.lift->_liftHeight = 5.0f;
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -1.0f);

    stage.animator->SetTrigger("GoUp");
    stage.Frame();
    EXPECT_TRUE(stage.animator->IsInState("Arrive"));
    EXPECT_FALSE(stage.animator->IsTriggerSet("GoUp")); // consumed
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -1.0f);
    EXPECT_FLOAT_EQ(stage.lift->_doorOpen, 0.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -0.75f);
    EXPECT_FLOAT_EQ(stage.lift->_doorOpen, 0.5f);
    EXPECT_FLOAT_EQ(stage.animator->NormalizedTime(), 0.25f);
    stage.Frames(3);
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, 0.0f);
    EXPECT_FLOAT_EQ(stage.lift->_doorOpen, 1.0f);
}

TEST(Animator, ANonLoopingClipHoldsItsLastValues) {
    Stage stage;
    stage.animator->SetTrigger("GoUp");
    stage.Frames(10);
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, 0.0f);
    EXPECT_FLOAT_EQ(stage.animator->NormalizedTime(), 1.0f);
    EXPECT_TRUE(stage.animator->IsInState("Arrive"));
}

TEST(Animator, ALoopingClipWrapsAndCountsItsCycles) {
    // 0 -> 1 over 1 s, looping: at 2.25 s of state time the value is 0.25 and the normalised
    // time 2.25.
    Stage stage;
    AnimatorController controller;
    AnimatorState spin;
    spin.name = "Spin";
    spin.clip.loop = true;
    spin.clip.curves = {Drive("_doorOpen", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f))};
    controller.states = {spin};
    stage.animator->SetController(controller);
    stage.Frames(10); // entered at 0 in the first frame, then nine frames of 0.25 s
    EXPECT_FLOAT_EQ(stage.lift->_doorOpen, 0.25f);
    EXPECT_FLOAT_EQ(stage.animator->NormalizedTime(), 2.25f);
}

TEST(Animator, ATriggerSetInUpdateChangesTheStateInTheSameFrame) {
    // Update runs before the animation phase: the trigger set there is taken in that frame, and
    // the values written after Update are the ones the frame ends with.
    Stage stage;
    stage.Frame();
    std::vector<float> seenInUpdate;
    auto& script = stage.object->AddComponent<Script>();
    script.onUpdate = [&] {
        seenInUpdate.push_back(stage.lift->_liftHeight);
        stage.lift->_liftHeight = 42.0f; // overwritten by the animator later in the frame
        if (stage.animator->IsInState("Parked")) {
            stage.animator->SetTrigger("GoUp");
        }
    };
    stage.Frame(); // Parked in Update, Arrive at time 0 once the frame is done
    EXPECT_TRUE(stage.animator->IsInState("Arrive"));
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -1.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -0.75f);
    EXPECT_THAT(seenInUpdate, ::testing::ElementsAre(-1.0f, -1.0f));
}

TEST(Animator, ATriggerNoTransitionWaitsForIsKeptUntilOneDoes) {
    // GoDown means nothing while parked or arriving; it stays set and is taken as soon as the
    // lift is leaving (Leave -GoDown-> Arrive), unless reset first.
    Stage stage;
    stage.animator->SetTrigger("GoDown");
    stage.Frames(2);
    EXPECT_TRUE(stage.animator->IsInState("Parked"));
    EXPECT_TRUE(stage.animator->IsTriggerSet("GoDown"));
    stage.animator->SetTrigger("GoUp");
    stage.Frame();
    EXPECT_TRUE(stage.animator->IsInState("Arrive"));
    stage.animator->SetTrigger("GoUp");
    stage.Frame();
    EXPECT_TRUE(stage.animator->IsInState("Leave"));
    stage.Frame(); // the kept GoDown
    EXPECT_TRUE(stage.animator->IsInState("Arrive"));
    EXPECT_FALSE(stage.animator->IsTriggerSet("GoDown"));

    stage.animator->SetTrigger("GoDown");
    stage.animator->ResetTrigger("GoDown");
    stage.animator->SetTrigger("GoUp");
    stage.Frames(2);
    EXPECT_TRUE(stage.animator->IsInState("Leave"));
}

TEST(Animator, AnyStateTransitionsWinAndDoNotRestartTheirOwnState) {
    Stage stage;
    stage.animator->SetTrigger("GoUp");
    stage.Frame();
    stage.animator->SetTrigger("GoUp");
    stage.animator->SetTrigger("FallDown"); // both set: the any-state transition goes first
    stage.Frame();
    EXPECT_TRUE(stage.animator->IsInState("Fall"));
    EXPECT_TRUE(stage.animator->IsTriggerSet("GoUp"));
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -1.0f); // 0 -> -4 over 1 s, a quarter in
    stage.animator->SetTrigger("FallDown");
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -2.0f); // not restarted
    EXPECT_TRUE(stage.animator->IsTriggerSet("FallDown"));
}

TEST(Animator, AnExitTimeTransitionLeavesOnceTheClipHasPlayed) {
    // Wave runs 0 -> 1 over 0.5 s and leaves for Rest at normalised time 1: the end value shows
    // for one frame, the next frame enters Rest.
    Stage stage;
    AnimatorController controller;
    AnimatorState wave;
    wave.name = "Wave";
    wave.clip.curves = {Drive("_doorOpen", AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f))};
    AnimatorTransition done;
    done.to = "Rest";
    done.hasExitTime = true;
    wave.transitions = {done};
    AnimatorState rest;
    rest.name = "Rest";
    rest.clip.curves = {Drive("_doorOpen", AnimationCurve::Constant(0.0f, 0.0f, 0.2f))};
    controller.states = {wave, rest};
    stage.animator->SetController(controller);
    stage.Frames(3); // 0, 0.25, 0.5 s
    EXPECT_FLOAT_EQ(stage.lift->_doorOpen, 1.0f);
    EXPECT_TRUE(stage.animator->IsInState("Wave"));
    stage.Frame();
    EXPECT_TRUE(stage.animator->IsInState("Rest"));
    EXPECT_FLOAT_EQ(stage.lift->_doorOpen, 0.2f);
}

TEST(Animator, SpeedAndUnscaledTimeChangeHowFastAStatePlays) {
    // Speed 2 plays the arrival twice as fast (-0.5 after one 0.25 s frame); with time scale 0 a
    // scaled animator stands still while an unscaled one goes on.
    Stage stage;
    AnimatorController controller = testing::LiftController();
    controller.states[static_cast<std::size_t>(controller.StateIndex("Arrive"))].speed = 2.0f;
    stage.animator->SetController(controller);
    stage.animator->Play("Arrive");
    stage.Frames(2);
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -0.5f);
    stage.GetWorld().GetClock().SetTimeScale(0.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -0.5f);
    stage.animator->SetUnscaledTime(true);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, 0.0f);
}

TEST(Animator, PlayJumpsToAStateAtANormalisedTime) {
    Stage stage;
    stage.animator->Play("Leave", 0.5f);
    EXPECT_TRUE(stage.animator->IsInState("Leave"));
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, 0.5f);
    EXPECT_THROW(stage.animator->Play("Nowhere"), std::invalid_argument);
}

TEST(Animator, TransformCurvesDriveAChildsPlacementAxisByAxis) {
    // The door's local x position, x scale and z rotation follow their curves; the axes the clip
    // leaves alone keep their values.
    Stage stage;
    GameObject& door = stage.GetWorld().CreateObject("Door", &stage.object->GetTransform());
    GameObject& cabin = stage.GetWorld().CreateObject("Cabin", &stage.object->GetTransform());
    stage.GetWorld().CreateObject("Panel", &cabin.GetTransform());
    door.GetTransform().SetLocalPosition({7.0f, 8.0f, 9.0f});
    door.GetTransform().SetLocalScale({1.0f, 2.0f, 3.0f});
    AnimatorController controller;
    AnimatorState open;
    open.name = "Open";
    open.clip.curves = {
        Drive("localPosition.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f), "Door",
              "Transform"),
        Drive("localScale.x", AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f), "Door", "Transform"),
        Drive("localEulerAngles.z", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 40.0f), "Door",
              "Transform"),
        Drive("localPosition.y", AnimationCurve::Constant(0.0f, 0.0f, 3.0f), "Cabin/Panel",
              "Transform")};
    controller.states = {open};
    stage.animator->SetController(controller);
    stage.Frames(3); // 0.5 s
    const Transform& t = door.GetTransform();
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 8.0f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(t.LocalScale().z, 3.0f);
    EXPECT_NEAR(t.LocalEulerAngles().z, 20.0f, 1e-4f);
    EXPECT_NEAR(t.LocalEulerAngles().x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cabin.GetTransform().Find("Panel")->LocalPosition().y, 3.0f);
}

TEST(Animator, ARemovedBoundObjectIsNeverTouchedAgain) {
    // The child's gauge goes at the end of frame 2; later evaluations skip it (AddressSanitizer
    // would report a write to the freed component) and keep driving the rest.
    Stage stage;
    GameObject& child =
        stage.GetWorld().CreateObject("Counterweight", &stage.object->GetTransform());
    auto& weight = child.AddComponent<Lift>();
    AnimatorController controller;
    AnimatorState move;
    move.name = "Move";
    move.clip.curves = {
        Drive("_liftHeight", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), "Counterweight"),
        Drive("_liftHeight", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f))};
    controller.states = {move};
    stage.animator->SetController(controller);
    stage.Frames(2);
    EXPECT_EQ(weight.writes, 2);
    stage.GetWorld().Destroy(child);
    stage.Frames(2);
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, 0.75f);
    EXPECT_EQ(stage.lift->writes, 4);
}

TEST(Animator, BindingsThatFindNothingAreReportedOnceAndSkipped) {
    Stage stage;
    stage.GetWorld().CreateObject("Plain", &stage.object->GetTransform());
    AnimatorController controller;
    AnimatorState state;
    state.name = "Broken";
    const AnimationCurve one = AnimationCurve::Constant(0.0f, 0.0f, 1.0f);
    state.clip.curves = {Drive("_liftHeight", one, "Missing"),  // no such child
                         Drive("_liftHeight", one, "Plain"),    // no Lift there
                         Drive("_speed", one),                  // no such property
                         Drive("enabled", one, "", "Animator"), // not Animatable
                         Drive("_doorOpen", one)};              // fine
    controller.states = {state};
    stage.animator->SetController(controller);
    ScopedLogCapture log;
    stage.Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no object at that path"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no such component"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no such animated property"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not Animatable"));
    EXPECT_FLOAT_EQ(stage.lift->_doorOpen, 1.0f);
}

TEST(Animator, ADisabledAnimatorWritesNothingAndKeepsItsState) {
    Stage stage;
    stage.animator->Play("Arrive");
    stage.Frame();
    stage.animator->SetEnabled(false);
    stage.lift->_liftHeight = 9.0f;
    stage.Frames(2);
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, 9.0f);
    EXPECT_EQ(stage.GetWorld().GetServer<AnimationServer>().AnimatorCount(), 0u);
    stage.animator->SetEnabled(true);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.lift->_liftHeight, -0.75f);
}

TEST(Animator, MisuseIsRefused) {
    Stage stage;
    EXPECT_THROW(stage.animator->SetTrigger("Jump"), std::invalid_argument);
    EXPECT_THROW(stage.animator->ResetTrigger("Jump"), std::invalid_argument);
    AnimatorController bad = testing::LiftController();
    bad.defaultState = "Nowhere";
    EXPECT_THROW(stage.animator->SetController(bad), std::invalid_argument);
    EXPECT_EQ(stage.animator->CurrentStateName(), "Parked"); // the old controller stays
}

} // namespace
} // namespace pulley
