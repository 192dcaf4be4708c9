/*
 * Checks the tween builders that drive a Transform: jumps, world and local moves, scaling,
 * rotations, and what happens to running tweens once their object is gone. All tests but the last
 * start tweens in a Stage's world, step it in 0.25 s frames and then look at the transform or the
 * tween's state. Every tween lasts 1 s, so four frames play it to its end and two reach the
 * half-way point.
 */
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "tests/support/stepper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pulley {
namespace {

class Stage {
public:
    Stage() { _world.EmplaceServer<TweenServer>(_world); }

    World& GetWorld() { return _world; }
    TweenServer& Tweens() { return _world.GetServer<TweenServer>(); }
    void Frames(int count) { _step.Frames(count); }

private:
    World _world;
    // Built from _world, so it must stay declared after it: members are initialised in declaration
    // order.
    testing::Stepper _step{_world, 0.25};
};

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    // Compares the distance between the points, not each component, so the tolerance bounds the
    // combined error.
    if (glm::length(actual - expected) > tolerance) {
        return ::testing::AssertionFailure()
               << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
               << "), got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(TransformTweens, AJumpHopsToItsApexHalfWayAndLandsOnTheEnd) {
    // One hop from the origin to (2, 0, 0), power 0.5, 1 s linear: the height is
    // 0.5 * 4u(1 - u): 0.375 at u = 0.25, 0.5 at u = 0.5.
    Stage stage;
    Transform& t = stage.GetWorld().CreateObject("Cube").GetTransform();
    JumpTo(stage.Tweens(), t, Vector3(2.0f, 0.0f, 0.0f), 0.5f, 1, 1.0f).SetEase(Ease::Linear);
    stage.Frames(1);
    EXPECT_TRUE(Near(t.Position(), {0.5f, 0.375f, 0.0f}));
    stage.Frames(1);
    EXPECT_TRUE(Near(t.Position(), {1.0f, 0.5f, 0.0f}));
    // Brings u to 1, where 4u(1 - u) is 0: the height is gone and only the end point remains.
    stage.Frames(2);
    EXPECT_TRUE(Near(t.Position(), {2.0f, 0.0f, 0.0f}));
}

TEST(TransformTweens, SeveralHopsShareTheDurationAndRideOnTheHeightChange) {
    // Two hops of power 1 while rising from y = 0 to y = 1: apexes at 0.25 s and 0.75 s
    // (ground 0.25 and 0.75, plus 1), a landing at 0.5 s (ground 0.5).
    Stage stage;
    Transform& t = stage.GetWorld().CreateObject("Cube").GetTransform();
    JumpTo(stage.Tweens(), t, Vector3(0.0f, 1.0f, 0.0f), 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    stage.Frames(1);
    EXPECT_FLOAT_EQ(t.Position().y, 1.25f);
    stage.Frames(1);
    EXPECT_FLOAT_EQ(t.Position().y, 0.5f);
    stage.Frames(1);
    EXPECT_FLOAT_EQ(t.Position().y, 1.75f);
    stage.Frames(1);
    EXPECT_FLOAT_EQ(t.Position().y, 1.0f);
}

TEST(TransformTweens, MovesScalesAndRotationsWorkInTheirSpaces) {
    // The child sits under a parent at x = 10: its world move to x = 12 is a local move to 2;
    // the local move goes from local 0 to local (0, 4, 0).
    Stage stage;
    GameObject& parent = stage.GetWorld().CreateObject("Parent");
    parent.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    Transform& world =
        stage.GetWorld().CreateObject("World", &parent.GetTransform()).GetTransform();
    Transform& local =
        stage.GetWorld().CreateObject("Local", &parent.GetTransform()).GetTransform();
    TweenOptions linear;
    linear.ease = Ease::Linear;
    MoveTo(stage.Tweens(), world, {12.0f, 0.0f, 0.0f}, 1.0f).SetOptions(linear);
    LocalMoveTo(stage.Tweens(), local, {0.0f, 4.0f, 0.0f}, 1.0f).SetOptions(linear);
    ScaleTo(stage.Tweens(), local, 3.0f, 1.0f).SetOptions(linear);
    LocalRotateTo(stage.Tweens(), world, AngleAxis(90.0f, kVectorUp), 1.0f).SetOptions(linear);
    // 0.5 s is half way under the linear ease: local x 0 to 2 gives 1, y 0 to 4 gives 2, scale 1
    // to 3 gives 2, and 90 degrees gives 45.
    stage.Frames(2);
    EXPECT_TRUE(Near(world.LocalPosition(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(local.Position(), {10.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(Near(local.LocalScale(), {2.0f, 2.0f, 2.0f}));
    // A quaternion and its negation describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(glm::dot(world.LocalRotation(), AngleAxis(45.0f, kVectorUp))), 1.0f,
                1e-6f);
    // The move and the scale count without any SetTarget call here; the two tweens on the sibling
    // do not.
    EXPECT_EQ(stage.Tweens().CountByTarget(local), 2u);
}

TEST(TransformTweens, RemovingTheObjectEndsItsTransformTweens) {
    Stage stage;
    GameObject& cube = stage.GetWorld().CreateObject("Cube");
    TweenHandle move = MoveTo(stage.Tweens(), cube.GetTransform(), Vector3(1.0f), 1.0f);
    TweenHandle rotate =
        RotateTo(stage.Tweens(), cube.GetTransform(), AngleAxis(30.0f, kVectorRight), 1.0f);
    stage.Frames(1);
    stage.GetWorld().Destroy(cube);
    // Two frames are needed: the object is removed at the end of the first, and the second finds
    // the target gone and kills both tweens.
    stage.Frames(2);
    EXPECT_EQ(move.State(), TweenState::Killed);
    EXPECT_EQ(rotate.State(), TweenState::Killed);
}

TEST(TransformTweens, AJumpRefusesNoHops) {
    Stage stage;
    Transform& t = stage.GetWorld().CreateObject("Cube").GetTransform();
    EXPECT_THROW(JumpTo(stage.Tweens(), t, Vector3(1.0f), 1.0f, 0, 1.0f), std::invalid_argument);
}

} // namespace
} // namespace pulley
