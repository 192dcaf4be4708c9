// The collider shapes and how they follow their objects.
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace pulley {
namespace {

using testing::PhysicsFixture;

// Scaling is checked on the components alone, with no world or physics server, because ScaledShape
// works purely from the collider's own values and the scale it is given.
TEST(Collider, ShapesScaleWithTheWorldScale) {
    BoxCollider box;
    box.SetSize({1.0f, 2.0f, 3.0f});
    const ColliderShape boxShape = box.ScaledShape({2.0f, -1.0f, 0.5f});
    // Half of (2, 2, 1.5), signs ignored.
    EXPECT_EQ(boxShape.halfExtents, Vector3(1.0f, 1.0f, 0.75f));

    // A ball has to stay round under an uneven scale, so one factor is picked for the whole
    // radius: 0.5 * max(1, 4, 2) = 2.
    SphereCollider sphere;
    sphere.SetRadius(0.5f);
    // The largest scale axis.
    EXPECT_FLOAT_EQ(sphere.ScaledShape({1.0f, 4.0f, 2.0f}).radius, 2.0f);

    CapsuleCollider capsule;
    capsule.SetRadius(0.5f);
    capsule.SetHeight(3.0f);
    // Direction 2 is the Z axis. The height therefore follows the Z scale, while the radius
    // follows the larger of the two scales across it, X and Y.
    capsule.SetDirection(2);
    const ColliderShape capsuleShape = capsule.ScaledShape({2.0f, 1.0f, 2.0f});
    // Radius 0.5 * max(2, 1) = 1; height 3 * 2 = 6; segment 6 - 2 * 1 = 4.
    EXPECT_EQ(capsuleShape.axis, 2);
    EXPECT_FLOAT_EQ(capsuleShape.radius, 1.0f);
    EXPECT_FLOAT_EQ(capsuleShape.segmentLength, 4.0f);
    // A capsule shorter than its two ends is a ball.
    capsule.SetHeight(0.5f);
    // The straight part would be 0.5 - 2 * 0.5 = -0.5, which is held at 0 so that the shape never
    // gets a negative length.
    EXPECT_FLOAT_EQ(capsule.ScaledShape({1.0f, 1.0f, 1.0f}).segmentLength, 0.0f);
}

// Bad values are refused at the setter with an exception instead of being clamped. Sizes, radii
// and heights may not be negative, a direction has to be 0, 1 or 2, and a centre has to be finite
// on every axis.
TEST(Collider, RejectsUnusableValues) {
    BoxCollider box;
    EXPECT_THROW(box.SetSize({1.0f, -1.0f, 1.0f}), std::invalid_argument);
    SphereCollider sphere;
    EXPECT_THROW(sphere.SetRadius(-0.1f), std::invalid_argument);
    CapsuleCollider capsule;
    EXPECT_THROW(capsule.SetDirection(3), std::invalid_argument);
    EXPECT_THROW(capsule.SetHeight(-1.0f), std::invalid_argument);
    EXPECT_THROW(box.SetCenter({0.0f, std::numeric_limits<float>::infinity(), 0.0f}),
                 std::invalid_argument);
}

// The wall has no Rigidbody, so moving its Transform is the one thing that can move its shape. The
// first frame puts it into the simulation at z = 5, and the second has to carry the move across.
TEST(Collider, AStaticColliderFollowsItsTransform) {
    PhysicsFixture scene;
    GameObject& wall = scene.Object("Wall", {0.0f, 0.0f, 5.0f});
    wall.AddComponent<BoxCollider>();
    scene.step.Frame();
    wall.GetTransform().SetPosition({0.0f, 0.0f, 8.0f});
    scene.step.Frame();
    auto hit = scene.physics.Raycast({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}});
    ASSERT_TRUE(hit.has_value());
    // The default box is 1 m wide, so its near face is at 8 - 0.5 = 7.5. A shape left at the old
    // place would answer 4.5.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);
}

TEST(Collider, TheCentreOffsetsTheShapeInLocalSpace) {
    PhysicsFixture scene;
    GameObject& post = scene.Object("Post", {0.0f, 0.0f, 5.0f});
    post.GetTransform().SetRotation(AngleAxis(90.0f, kVectorUp));
    post.GetTransform().SetLocalScale(Vector3(2.0f));
    SphereCollider& ball = post.AddComponent<SphereCollider>();
    ball.SetRadius(0.25f);
    // Local +X turned to world -Z, scaled by 2: the ball's centre is at z = 5 - 2 = 3, radius 0.5.
    ball.SetCenter({1.0f, 0.0f, 0.0f});
    // No frame has run since the collider was added and changed, so the query itself has to take
    // in the new component, its radius and its centre.
    auto hit = scene.physics.Raycast({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
}

// The search starts at the collider's own object and climbs through its parents. It gives null
// when it finds no body on the way, and it needs no frame to have run.
TEST(Collider, AttachedRigidbodyIsTheNearestBodyUpward) {
    PhysicsFixture scene;
    GameObject& root = scene.Object("Root", {0.0f, 0.0f, 0.0f});
    Rigidbody& body = root.AddComponent<Rigidbody>();
    GameObject& child = scene.Object("Child", {0.0f, 0.0f, 0.0f}, &root.GetTransform());
    SphereCollider& ball = child.AddComponent<SphereCollider>();
    EXPECT_EQ(ball.AttachedRigidbody(), &body);
    GameObject& loose = scene.Object("Loose", {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(loose.AddComponent<SphereCollider>().AttachedRigidbody(), nullptr);
}

TEST(Collider, ABallLandsOnAFloor) {
    PhysicsFixture scene;
    scene.Floor();
    GameObject& ball = scene.Ball("Ball", {0.0f, 2.0f, 0.0f});
    // 100 steps of 0.02 s make 2 s. The ball falls 1.5 m to touch the floor in about 0.55 s, which
    // leaves well over a second to settle with its centre one radius above y = 0.
    scene.step.Frames(100);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST(Collider, LeavingABodyMakesTheColliderStatic) {
    PhysicsFixture scene;
    GameObject& root = scene.Object("Root", {0.0f, 0.0f, 5.0f});
    // Without gravity the body stays at z = 5 during the frames, so the distance measured below
    // depends on the reparenting alone.
    root.AddComponent<Rigidbody>().SetUseGravity(false);
    GameObject& child = scene.Object("Child", {0.0f, 0.0f, 5.0f}, &root.GetTransform());
    SphereCollider& ball = child.AddComponent<SphereCollider>();
    // This frame makes the ball part of the root's body, so that the next lines test leaving a
    // body and not merely starting without one.
    scene.step.Frame();
    child.GetTransform().SetParent(nullptr);
    root.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
    scene.step.Frame();
    // The ball stayed where it was; its body left without it.
    auto hit = scene.physics.Raycast({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &ball);
    // The near side of a ball of radius 0.5 at z = 5 is at 4.5. Had it still followed the body to
    // z = 20, the hit would be near 19.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_EQ(ball.AttachedRigidbody(), nullptr);
}

} // namespace
} // namespace pulley
