/*
 * Checks how a Rigidbody moves under gravity, forces, drag, constraints and contacts, and how it
 * shares its pose with the object's Transform. The motion tests build a fresh PhysicsFixture, set
 * up a body, advance it with scene.step and then read the velocity or the Transform. Expected
 * values are worked out by hand for a step of 0.02 s, so a different step length would break them.
 * Exact comparisons are kept for values the simulation must not touch at all, such as frozen axes,
 * while integrated values get a small tolerance.
 */
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace pulley {
namespace {

using testing::PhysicsFixture;

// Velocity is updated first and the new velocity then moves the body. Explicit Euler would move it
// with the old velocity and leave the ball at y = 10 after the first step, far outside the
// tolerance.
TEST(Rigidbody, FallsUnderGravityWithSemiImplicitEuler) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {0.0f, 10.0f, 0.0f});
    scene.step.Frame();
    // v1 = -9.81 * 0.02 = -0.1962; y1 = 10 + v1 * 0.02 = 9.996076.
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().y, -0.1962f, 1e-5f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 9.996076f, 1e-5f);
    scene.step.Frame();
    // v2 = -0.3924; y2 = 9.996076 - 0.3924 * 0.02 = 9.988228.
    EXPECT_NEAR(ball.GetTransform().Position().y, 9.988228f, 1e-5f);
}

TEST(Rigidbody, ForcesAddedBetweenStepsAccumulateAndAreClearedAfterTheStep) {
    PhysicsFixture scene;
    Rigidbody& body = *scene.Ball("Ball", {0.0f, 5.0f, 0.0f}).GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    body.AddForce({1.0f, 0.0f, 0.0f});
    // The same force twice tells adding from replacing: a single 1 N on 2 kg would give only 0.01
    // m/s.
    body.AddForce({1.0f, 0.0f, 0.0f});
    scene.step.Frame();
    // 2 N on 2 kg for 0.02 s: 0.02 m/s.
    EXPECT_NEAR(body.Velocity().x, 0.02f, 1e-6f);
    // If the forces were kept, this second step would bring the velocity to 0.04 m/s.
    scene.step.Frame();
    // Nothing added since: the force acted for one step only.
    EXPECT_NEAR(body.Velocity().x, 0.02f, 1e-6f);
}

TEST(Rigidbody, EachForceModeChangesVelocityByItsRule) {
    struct Case {
        ForceMode mode;
        float expected; // m/s after one 0.02 s step of 10 units on 2 kg
    };
    // With 10 units on 2 kg the four results all differ, so a mode handled by another mode's rule
    // cannot pass.
    const Case cases[] = {
        {ForceMode::Force, 0.1f},           // 10 N / 2 kg * 0.02 s
        {ForceMode::Impulse, 5.0f},         // 10 N s / 2 kg
        {ForceMode::VelocityChange, 10.0f}, // as given
        {ForceMode::Acceleration, 0.2f},    // 10 m/s^2 * 0.02 s
    };
    for (const Case& c : cases) {
        // Each case needs its own scene and body, or the velocity of one mode would carry over
        // into the next.
        PhysicsFixture scene;
        Rigidbody& body = *scene.Ball("Ball", {0.0f, 5.0f, 0.0f}).GetComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetMass(2.0f);
        body.AddForce({0.0f, 0.0f, 10.0f}, c.mode);
        scene.step.Frame();
        // The enum is cast to a number so that a failure names the mode that caused it.
        EXPECT_NEAR(body.Velocity().z, c.expected, 1e-5f) << static_cast<int>(c.mode);
    }
}

// The velocity is divided by 1 + drag * dt, which stays positive however large the drag.
// Multiplying by 1 - drag * dt would give 9.9 here, and the tolerance of 1e-4 is tight enough to
// tell that from 9.90099.
TEST(Rigidbody, DragDividesVelocityEachStep) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetDrag(0.5f);
    body.SetVelocity({10.0f, 0.0f, 0.0f});
    scene.step.Frame();
    // v1 = 10 / (1 + 0.5 * 0.02) = 9.9009901; x1 = v1 * 0.02 = 0.1980198.
    EXPECT_NEAR(body.Velocity().x, 9.9009901f, 1e-4f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.1980198f, 1e-5f);
    // Two more steps make three in all, hence the cube below.
    scene.step.Frames(2);
    // v3 = 10 / 1.01^3 = 9.7059009.
    EXPECT_NEAR(body.Velocity().x, 9.7059009f, 1e-4f);
}

TEST(Rigidbody, SettingAVelocityTakesEffectAtOnce) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({0.0f, 0.0f, 3.0f});
    // Read back before any step has run, so the setter itself must update what Velocity returns.
    EXPECT_EQ(body.Velocity(), Vector3(0.0f, 0.0f, 3.0f));
    scene.step.Frame();
    // 3 m/s for 0.02 s.
    EXPECT_NEAR(ball.GetTransform().Position().z, 0.06f, 1e-6f);
}

TEST(Rigidbody, AFrozenVerticalPositionStaysExactlyUnderGravityAndPushes) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Held", {0.0f, 3.0f, 0.0f});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetConstraints(RigidbodyConstraints::FreezePositionY |
                        RigidbodyConstraints::FreezeRotation);
    // A 5 kg box dropped onto it from 1 m above.
    GameObject& box = scene.Object("Box", {0.0f, 4.5f, 0.0f});
    box.AddComponent<Rigidbody>().SetMass(5.0f);
    box.AddComponent<BoxCollider>();
    // 60 steps are 1.2 s, time enough for the box to land and come to rest.
    scene.step.Frames(60);
    // Compared without a tolerance: gravity, the impact and the box's weight must not shift the
    // frozen axis by even a rounding error.
    EXPECT_EQ(ball.GetTransform().Position().y, 3.0f);
    EXPECT_EQ(body.Velocity().y, 0.0f);
    // The box rests on it: its bottom (y - 0.5) on the ball's top (3.5).
    EXPECT_NEAR(box.GetTransform().Position().y, 4.0f, 0.05f);

    // A push along X shows that only the vertical axis is held. As a velocity change it does not
    // depend on the ball's mass.
    body.AddForce({2.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    scene.step.Frame();
    EXPECT_GT(ball.GetTransform().Position().x, 0.0f);
    EXPECT_EQ(ball.GetTransform().Position().y, 3.0f);
}

TEST(Rigidbody, FreezingEveryRotationAxisKeepsTheRotationExactly) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {0.0f, 5.0f, 0.0f});
    ball.GetTransform().SetRotation(AngleAxis(30.0f, {1.0f, 1.0f, 0.0f}));
    // Read back after being set, so the later comparison is with the rotation as the transform
    // stores it and not with the value passed in.
    const Quaternion start = ball.GetTransform().Rotation();
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The torque has a part on every axis, so one axis left free would show up in the rotation or
    // the angular velocity.
    body.AddTorque({3.0f, 1.0f, 2.0f}, ForceMode::VelocityChange);
    scene.step.Frames(10);
    EXPECT_EQ(ball.GetTransform().Rotation(), start);
    EXPECT_EQ(body.AngularVelocity(), Vector3(0.0f));
}

TEST(Rigidbody, ATorqueVelocityChangeSpinsTheBody) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    // Angular drag would slow the 1 rad/s and make the turn less than 0.02 rad.
    body.SetAngularDrag(0.0f);
    body.AddTorque({0.0f, 1.0f, 0.0f}, ForceMode::VelocityChange);
    scene.step.Frame();
    // 1 rad/s about +Y for 0.02 s turns +Z towards +X by 0.02 rad.
    const Vector3 forward = ball.GetTransform().Forward();
    // atan2(x, z) is the angle from +Z towards +X, so its sign checks the direction of the turn as
    // well as its size.
    EXPECT_NEAR(std::atan2(forward.x, forward.z), 0.02f, 1e-4f);
}

TEST(Rigidbody, AMassChangeAppliesBeforeTheNextStep) {
    PhysicsFixture scene;
    Rigidbody& body = *scene.Ball("Ball", {0.0f, 5.0f, 0.0f}).GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.AddForce({10.0f, 0.0f, 0.0f});
    scene.step.Frame();
    // The body has already been stepped with its first mass. If the old one were still used, the
    // second push would add 0.2 again and end at 0.4 m/s.
    body.SetMass(4.0f);
    body.AddForce({10.0f, 0.0f, 0.0f});
    scene.step.Frame();
    // 10 N * 0.02 s on 1 kg, then on 4 kg: 0.2 + 0.05 m/s.
    EXPECT_NEAR(body.Velocity().x, 0.25f, 1e-5f);
}

TEST(Rigidbody, AKinematicBodyIgnoresGravityAndForces) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {1.0f, 5.0f, 0.0f});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetKinematic(true);
    body.AddForce({100.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    scene.step.Frames(5);
    // Had the velocity change been taken, five steps at 100 m/s would have carried the ball 10 m
    // along X.
    EXPECT_EQ(ball.GetTransform().Position(), Vector3(1.0f, 5.0f, 0.0f));
}

TEST(Rigidbody, AKinematicChildRidesItsMovingParentAndPushes) {
    PhysicsFixture scene;
    scene.Floor();
    GameObject& carrier = scene.Object("Carrier", {0.0f, 0.0f, 0.0f});
    GameObject& pusher = scene.Object("Pusher", {0.0f, 0.5f, 0.0f}, &carrier.GetTransform());
    pusher.AddComponent<Rigidbody>().SetKinematic(true);
    pusher.AddComponent<BoxCollider>();
    GameObject& ball = scene.Ball("Ball", {2.0f, 0.5f, 0.0f});
    for (int frame = 0; frame < 50; ++frame) {
        // Only the parent is moved. The pusher's own local position never changes, so its body has
        // to pick up the world pose from the hierarchy before each step.
        carrier.GetTransform().Translate({0.05f, 0.0f, 0.0f});
        scene.step.Frame();
    }
    // 50 frames of 5 cm: the carrier is at x = 2.5, the pusher's leading face at 3.0, and the
    // ball (radius 0.5) ahead of it.
    EXPECT_NEAR(pusher.GetTransform().Position().x, 2.5f, 1e-4f);
    // In exact contact the ball's centre would be at 3.0 + 0.5 = 3.5; the bound allows 5 cm of
    // overlap between the two.
    EXPECT_GE(ball.GetTransform().Position().x, 3.45f);
    // 5 cm per 0.02 s step.
    EXPECT_NEAR(pusher.GetComponent<Rigidbody>()->Velocity().x, 2.5f, 1e-3f);
}

TEST(Rigidbody, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    scene.step.Frame();
    // Written between steps, so the body must take over this position instead of putting its own
    // simulated one back. The 0.02 m travelled in the first step is dropped, and the kept velocity
    // adds 0.02 to the new x.
    ball.GetTransform().SetPosition({5.0f, 5.0f, 5.0f});
    scene.step.Frame();
    // From the new place, 1 m/s for one step.
    EXPECT_NEAR(ball.GetTransform().Position().x, 5.02f, 1e-5f);
    EXPECT_NEAR(ball.GetTransform().Position().z, 5.0f, 1e-5f);
}

TEST(Rigidbody, ReparentingKeepsTheWorldPlacement) {
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {1.0f, 2.0f, 3.0f});
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    GameObject& parent = scene.Object("Parent", {10.0f, 0.0f, 0.0f});
    // The parent is both moved and turned so that local and world coordinates differ clearly. Were
    // the ball's (1, 2, 3) reused as a local position, it would end up at (13, 2, -1).
    parent.GetTransform().SetRotation(AngleAxis(90.0f, kVectorUp));
    scene.step.Frame();
    ball.GetTransform().SetParent(&parent.GetTransform());
    // Several steps run after the change of parent, so the pose the body writes back must also be
    // converted to the new local space.
    scene.step.Frames(3);
    const Vector3 position = ball.GetTransform().Position();
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(position.z, 3.0f, 1e-4f);
}

TEST(Rigidbody, ChildCollidersMakeOneCompoundBody) {
    PhysicsFixture scene;
    scene.Floor();
    // A dumbbell: two balls 2 m apart under one body; it lands on both.
    GameObject& root = scene.Object("Dumbbell", {0.0f, 3.0f, 0.0f});
    // With rotation frozen the dumbbell comes down level and both balls touch together.
    root.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The children are placed in world space, level with the root at y = 3, so the root comes to
    // rest at the height of the balls' centres. They have no Rigidbody of their own, which makes
    // their colliders part of the root's.
    scene.Object("Left", {-1.0f, 3.0f, 0.0f}, &root.GetTransform()).AddComponent<SphereCollider>();
    scene.Object("Right", {1.0f, 3.0f, 0.0f}, &root.GetTransform()).AddComponent<SphereCollider>();
    scene.step.Frames(100);
    // Resting with the balls' centres 0.5 m above the floor; the children ride the body.
    EXPECT_NEAR(root.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(root.GetTransform().Find("Right")->Position().x, 1.0f, 1e-3f);
    // Straight down onto the right ball: the hit names the child's own collider, although the body
    // it is attached to belongs to the root.
    auto hit = scene.physics.Raycast({{1.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Name(), "Right");
    EXPECT_EQ(hit->collider->AttachedRigidbody(), root.GetComponent<Rigidbody>());
}

TEST(Rigidbody, RejectsUnusableValues) {
    PhysicsFixture scene;
    Rigidbody& body = *scene.Ball("Ball", {0.0f, 0.0f, 0.0f}).GetComponent<Rigidbody>();
    EXPECT_THROW(body.SetMass(0.0f), std::invalid_argument);
    // NaN fails every comparison, so a check for "mass <= 0" alone would accept it.
    EXPECT_THROW(body.SetMass(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(body.SetDrag(-1.0f), std::invalid_argument);
    EXPECT_THROW(body.SetAngularDrag(std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    // The force is checked when it is added, with no step needed for the throw.
    EXPECT_THROW(body.AddForce({std::numeric_limits<float>::infinity(), 0.0f, 0.0f}),
                 std::invalid_argument);
}

TEST(Rigidbody, ConstraintsRoundTripThroughTheFlags) {
    PhysicsFixture scene;
    Rigidbody& body = *scene.Ball("Ball", {0.0f, 0.0f, 0.0f}).GetComponent<Rigidbody>();
    const RigidbodyConstraints wanted =
        RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX;
    body.SetConstraints(wanted);
    EXPECT_EQ(body.Constraints(), wanted);
    EXPECT_TRUE(HasAll(body.Constraints(), RigidbodyConstraints::FreezePositionY));
    // FreezePosition stands for all three axes and only Y is set. HasAll must be false here, where
    // a test for any shared bit would be true.
    EXPECT_FALSE(HasAll(body.Constraints(), RigidbodyConstraints::FreezePosition));
}

} // namespace
} // namespace pulley
