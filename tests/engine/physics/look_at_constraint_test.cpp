/*
 * Checks a component that turns its object so that +Z points at a target, with a chosen up
 * direction, a rotation offset and a weight. Each test places a viewer at the origin, runs whole
 * frames and then reads the viewer's axes, since the aim is applied during the frame and not by
 * the setters. The order within a frame matters: game code moves the target in Update first, and
 * the constraint aims afterwards. The rest rotation is what a weight below 1 blends back toward.
 */
#include "engine/core/math.h"
#include "engine/physics/look_at_constraint.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace pulley {
namespace {

using testing::PhysicsFixture;

/// Runs `onUpdate` in its Update.
class Mover : public Behaviour {
public:
    // This has to be set before the object's first Update, because calling an empty std::function
    // throws. The test assigns it right after AddComponent, before any frame runs.
    std::function<void()> onUpdate;

protected:
    void Update() override { onUpdate(); }
};

// Compares axis by axis with a small tolerance, as directions that went through a quaternion are
// rarely exact.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The target begins straight ahead on +Z, so an aim worked out before Update, or one frame late,
// would still give +Z and fail.
TEST(LookAtConstraint, AimsPlusZAtATargetMovedInUpdateTheSameFrame) {
    PhysicsFixture scene;
    GameObject& target = scene.Object("Target", {0.0f, 0.0f, 5.0f});
    GameObject& viewer = scene.Object("Viewer", {0.0f, 0.0f, 0.0f});
    viewer.AddComponent<LookAtConstraint>().SetTarget(&target.GetTransform());
    // Update moves the target to +X; the constraint runs after it.
    target.AddComponent<Mover>().onUpdate = [&] {
        target.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    };
    scene.step.Frame();
    ExpectNear(viewer.GetTransform().Forward(), {1.0f, 0.0f, 0.0f});
    ExpectNear(viewer.GetTransform().Up(), {0.0f, 1.0f, 0.0f});
}

TEST(LookAtConstraint, KeepsUpTowardTheGivenVector) {
    PhysicsFixture scene;
    GameObject& target = scene.Object("Target", {0.0f, 0.0f, 5.0f});
    GameObject& viewer = scene.Object("Viewer", {0.0f, 0.0f, 0.0f});
    LookAtConstraint& look = viewer.AddComponent<LookAtConstraint>();
    look.SetTarget(&target.GetTransform());
    // The target is straight ahead, so the forward axis does not change. What the new up vector
    // does is roll the viewer about +Z until its own up points along +X.
    look.SetUp({1.0f, 0.0f, 0.0f});
    scene.step.Frame();
    ExpectNear(viewer.GetTransform().Forward(), {0.0f, 0.0f, 1.0f});
    ExpectNear(viewer.GetTransform().Up(), {1.0f, 0.0f, 0.0f});
}

TEST(LookAtConstraint, AppliesTheRotationOffsetAfterAiming) {
    PhysicsFixture scene;
    GameObject& target = scene.Object("Target", {0.0f, 0.0f, 5.0f});
    GameObject& viewer = scene.Object("Viewer", {0.0f, 0.0f, 0.0f});
    LookAtConstraint& look = viewer.AddComponent<LookAtConstraint>();
    // The offset is in degrees about each axis and turns the viewer away from an aim that is
    // otherwise already exact, so the whole change seen below comes from it.
    look.SetTarget(&target.GetTransform());
    // Aimed along +Z, then turned 90 degrees about its own +Y: +Z goes to +X.
    look.SetRotationOffset({0.0f, 90.0f, 0.0f});
    scene.step.Frame();
    ExpectNear(viewer.GetTransform().Forward(), {1.0f, 0.0f, 0.0f});
}

TEST(LookAtConstraint, WeightBlendsFromTheRestRotation) {
    PhysicsFixture scene;
    GameObject& target = scene.Object("Target", {5.0f, 0.0f, 0.0f});
    GameObject& viewer = scene.Object("Viewer", {0.0f, 0.0f, 0.0f});
    LookAtConstraint& look = viewer.AddComponent<LookAtConstraint>();
    look.SetTarget(&target.GetTransform());
    look.SetWeight(0.5f);
    scene.step.Frame();
    // Halfway between the rest (+Z) and the aim (+X): 45 degrees.
    ExpectNear(viewer.GetTransform().Forward(), {0.70710678f, 0.0f, 0.70710678f});
    // Weight 0 gives back the rotation from before the constraint acted, not the 45 degrees left
    // by the last frame. The blend therefore starts from a remembered rest each time and does not
    // build up over frames.
    look.SetWeight(0.0f);
    scene.step.Frame();
    ExpectNear(viewer.GetTransform().Forward(), {0.0f, 0.0f, 1.0f});
    // A weight above 1 is refused with an exception, not clamped to 1.
    EXPECT_THROW(look.SetWeight(1.5f), std::invalid_argument);
}

TEST(LookAtConstraint, SwitchedOffItLeavesTheRotationAlone) {
    PhysicsFixture scene;
    GameObject& target = scene.Object("Target", {5.0f, 0.0f, 0.0f});
    GameObject& viewer = scene.Object("Viewer", {0.0f, 0.0f, 0.0f});
    LookAtConstraint& look = viewer.AddComponent<LookAtConstraint>();
    look.SetTarget(&target.GetTransform());
    look.SetEnabled(false);
    scene.step.Frame();
    ExpectNear(viewer.GetTransform().Forward(), {0.0f, 0.0f, 1.0f});
    // The target was kept while the constraint was off, so switching it on is enough for the next
    // frame to aim.
    look.SetEnabled(true);
    scene.step.Frame();
    ExpectNear(viewer.GetTransform().Forward(), {1.0f, 0.0f, 0.0f});
}

TEST(LookAtConstraint, DoesNothingWithoutATarget) {
    PhysicsFixture scene;
    GameObject& viewer = scene.Object("Viewer", {0.0f, 0.0f, 0.0f});
    // Starting from a turned viewer makes a reset to the identity rotation visible.
    viewer.GetTransform().SetRotation(AngleAxis(30.0f, kVectorUp));
    const Quaternion before = viewer.GetTransform().Rotation();
    viewer.AddComponent<LookAtConstraint>();
    scene.step.Frame();
    // The comparison is exact, with no tolerance: without a target the rotation has to come
    // through the frame unchanged.
    EXPECT_EQ(viewer.GetTransform().Rotation(), before);
}

} // namespace
} // namespace pulley
