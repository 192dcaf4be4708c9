// Rope: a soft-body rope pinned to its anchors.
#include "engine/core/log.h"
#include "engine/physics/rope.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace pulley {
namespace {

using testing::PhysicsFixture;

// A rope of 10 links between anchors at `from` and `to`, as long as their distance.
Rope& MakeRope(PhysicsFixture& scene, Vector3 from, Vector3 to) {
    GameObject& left = scene.Object("Left", from);
    GameObject& right = scene.Object("Right", to);
    GameObject& object = scene.Object("Rope", from);
    // Adding the component to an active object would wake the rope before SetAnchors has run,
    // which is the error NeedsItsAnchors provokes.
    object.SetActive(false); // wakes, with its anchors, when activated
    Rope& rope = object.AddComponent<Rope>();
    rope.SetAnchors(&left.GetTransform(), &right.GetTransform());
    object.SetActive(true);
    return rope;
}

// Starts from the first point, so the rope must already have its points: front() on an empty list
// is undefined.
float Lowest(const Rope& rope) {
    float lowest = rope.Points().front().y;
    for (Vector3 p : rope.Points()) {
        lowest = std::min(lowest, p.y);
    }
    return lowest;
}

TEST(Rope, PinnedAtBothEndsItHangsBetweenItsAnchors) {
    PhysicsFixture scene;
    Rope& rope = MakeRope(scene, {-1.5f, 5.0f, 0.0f}, {1.5f, 5.0f, 0.0f});
    scene.step.Frames(100);
    ASSERT_EQ(rope.Points().size(), 11u);
    // The pinned ends are compared exactly, since after 100 steps they must still sit on their
    // anchors without drift.
    EXPECT_EQ(rope.Points().front(), Vector3(-1.5f, 5.0f, 0.0f));
    EXPECT_EQ(rope.Points().back(), Vector3(1.5f, 5.0f, 0.0f));
    const Vector3 middle = rope.Points()[5];
    // Even a rope as long as its span must give a little under its own weight, here by more than 1
    // cm.
    EXPECT_LT(middle.y, 5.0f - 0.01f);
    EXPECT_NEAR(middle.x, 0.0f, 0.05f);
    // It hangs: two seconds later it has not moved on.
    scene.step.Frames(100);
    EXPECT_NEAR(rope.Points()[5].y, middle.y, 0.02f);
}

TEST(Rope, ALongerRopeSagsDeeper) {
    PhysicsFixture scene;
    Rope& taut = MakeRope(scene, {-1.5f, 5.0f, 0.0f}, {1.5f, 5.0f, 0.0f});
    // The second rope hangs 3 m away along Z, so the two cannot touch and differ only in length.
    GameObject& a = scene.Object("A", {-1.5f, 5.0f, 3.0f});
    GameObject& b = scene.Object("B", {1.5f, 5.0f, 3.0f});
    GameObject& object = scene.Object("Slack", {0.0f, 5.0f, 3.0f});
    object.SetActive(false);
    Rope& slack = object.AddComponent<Rope>();
    slack.SetAnchors(&a.GetTransform(), &b.GetTransform());
    // Set while the object is still inactive, so the rope is built with 4 m for a span of 3 m.
    slack.SetLength(4.0f);
    object.SetActive(true);
    scene.step.Frames(100);
    EXPECT_LT(Lowest(slack), Lowest(taut));
}

TEST(Rope, AnAttachedEndFollowsItsAnchor) {
    PhysicsFixture scene;
    Rope& rope = MakeRope(scene, {-1.5f, 5.0f, 0.0f}, {1.5f, 5.0f, 0.0f});
    scene.step.Frames(10);
    // The new anchor is about 3.64 m from the start, more than the rope's 3 m, so the pinned end
    // must reach it even though the rope has to stretch.
    rope.EndAnchor()->SetPosition({2.0f, 6.0f, 0.0f});
    scene.step.Frame();
    EXPECT_EQ(rope.Points().back(), Vector3(2.0f, 6.0f, 0.0f));
}

TEST(Rope, ReleasingOneEndLetsItHangFromTheOther) {
    PhysicsFixture scene;
    Rope& rope = MakeRope(scene, {-1.5f, 5.0f, 0.0f}, {1.5f, 5.0f, 0.0f});
    scene.step.Frames(10);
    rope.SetAttached(RopeEnd::End, false);
    // Three seconds let the freed end swing down. Hanging straight it would be near y = 2, and the
    // bound of 3 leaves a metre for swing that remains.
    scene.step.Frames(150);
    EXPECT_EQ(rope.Points().front(), Vector3(-1.5f, 5.0f, 0.0f));
    // 3 m of rope hanging from the start anchor: its free end is well below it.
    EXPECT_LT(rope.Points().back().y, 5.0f - 2.0f);
    EXPECT_FALSE(rope.IsAttached(RopeEnd::End));
    EXPECT_TRUE(rope.IsAttached(RopeEnd::Start));
}

TEST(Rope, ReleasingBothEndsLetsItFall) {
    PhysicsFixture scene;
    Rope& rope = MakeRope(scene, {-1.5f, 5.0f, 0.0f}, {1.5f, 5.0f, 0.0f});
    scene.step.Frames(10);
    rope.SetAttached(RopeEnd::Start, false);
    rope.SetAttached(RopeEnd::End, false);
    scene.step.Frames(50);
    // One second of free fall: about 4.9 m.
    for (Vector3 p : rope.Points()) {
        // Free fall from y = 5 would end near 0.1; the bound leaves room for some damping, while a
        // rope still held at one end would keep a point at 5.
        EXPECT_LT(p.y, 1.0f);
    }
}

TEST(Rope, AFallingRopeLandsOnTheFloor) {
    PhysicsFixture scene;
    GameObject& floor = scene.Floor();
    Rope& rope = MakeRope(scene, {-1.5f, 2.0f, 0.0f}, {1.5f, 2.0f, 0.0f});
    scene.step.Frame();
    rope.SetAttached(RopeEnd::Start, false);
    rope.SetAttached(RopeEnd::End, false);
    // Three seconds are far more than the fall of 2 m takes, so the rope has time to settle before
    // it is measured.
    scene.step.Frames(150);
    // It lies on the floor (top at y = 0), not through it.
    for (Vector3 p : rope.Points()) {
        EXPECT_GT(p.y, -0.1f);
        EXPECT_LT(p.y, 0.3f);
    }
    // Without the floor it falls on.
    scene.world.Destroy(floor);
    // 0.6 s of free fall is about 1.8 m, well past the bound. A rope that stayed at rest after its
    // support was gone would still be near y = 0.
    scene.step.Frames(30);
    for (Vector3 p : rope.Points()) {
        EXPECT_LT(p.y, -0.5f);
    }
}

TEST(Rope, RejectsUnusableValues) {
    // Built without an object or a scene, so the setters have to check their arguments before they
    // need either.
    Rope rope;
    EXPECT_THROW(rope.SetSegments(0), std::invalid_argument);
    EXPECT_THROW(rope.SetMass(0.0f), std::invalid_argument);
    EXPECT_THROW(rope.SetStiffness(1.5f), std::invalid_argument);
    EXPECT_THROW(rope.SetLength(-1.0f), std::invalid_argument);
}

TEST(Rope, NeedsItsAnchors) {
    // Created before the scene, so it is already listening when the component wakes and is still
    // there when the scene is torn down.
    ScopedLogCapture log;
    PhysicsFixture scene;
    // The object is active, so the rope wakes inside AddComponent and reports the missing anchors
    // in the log instead of throwing.
    scene.Object("Rope", {0.0f, 0.0f, 0.0f}).AddComponent<Rope>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "needs both anchors"));
    // Nothing is checked after this: the step only has to get through with a rope that was never
    // given its anchors.
    scene.step.Frame();
}

} // namespace
} // namespace pulley
