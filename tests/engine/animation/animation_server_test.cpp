/*
 * Checks when animators write their values within a frame and that the server drops those whose
 * object is destroyed. Probe callbacks in three phases record the animated height, so the order of
 * the recorded strings shows where in the frame the write falls.
 */
#include "engine/animation/animation_server.h"
#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "tests/engine/animation/animation_test_support.h"
#include "tests/support/stepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pulley {
namespace {

TEST(AnimationServer, AnimatorsWriteInTheAnimationPhaseAfterUpdateAndTweens) {
    // The phase callbacks of Update and Tweens see the value from the previous frame; the
    // Cameras phase, which follows, sees this frame's.
    World world;
    world.EmplaceServer<AnimationServer>(world);
    ::pulley::testing::Stepper step(world, 0.25);
    GameObject& object = world.CreateObject("Lift");
    auto& lift = object.AddComponent<testing::Lift>();
    auto& animator = object.AddComponent<Animator>();
    AnimatorController controller;
    AnimatorState rise;
    rise.name = "Rise";
    rise.clip.curves = {
        testing::Drive("_liftHeight", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f))};
    controller.states = {rise};
    // The controller names no default state, so the animator starts in Rise, its only one.
    animator.SetController(controller);
    std::vector<std::string> seen;
    auto note = [&](const char* phase) {
        // The phase name is copied because it is a parameter that is gone once note returns; the
        // list and the lift outlive the callbacks' use and are taken by reference.
        return [&, phase] {
            seen.push_back(std::string(phase) + "=" + std::to_string(lift._liftHeight));
        };
    };
    world.AddPhaseCallback(FramePhase::Update, "probe", note("update"));
    world.AddPhaseCallback(FramePhase::Tweens, "probe", note("tweens"));
    world.AddPhaseCallback(FramePhase::Cameras, "probe", note("cameras"));
    step.Frames(2);
    // In the first frame the clip is entered at 0 s, so the write turns the initial -1 into 0. The
    // second frame is 0.25 s into a line that rises by 1 per second, so Cameras sees 0.25 while
    // Update and Tweens still see 0.
    EXPECT_THAT(seen,
                ::testing::ElementsAre("update=-1.000000", "tweens=-1.000000", "cameras=0.000000",
                                       "update=0.000000", "tweens=0.000000", "cameras=0.250000"));
}

TEST(AnimationServer, RemovedAnimatorsLeaveTheServer) {
    World world;
    auto& server = world.EmplaceServer<AnimationServer>(world);
    ::pulley::testing::Stepper step(world, 0.25);
    GameObject& first = world.CreateObject("First");
    first.AddComponent<Animator>();
    world.CreateObject("Second").AddComponent<Animator>();
    EXPECT_EQ(server.AnimatorCount(), 2u);
    world.Destroy(first);
    // The count is read only after a full frame, so the test does not depend on the removal being
    // complete when Destroy returns.
    step.Frame();
    EXPECT_EQ(server.AnimatorCount(), 1u);
}

} // namespace
} // namespace pulley
