/*
 * Checks how local and world values convert through a parent chain, how reparenting treats them,
 * and how path and sibling queries answer. Each test builds a small hierarchy in its own World and
 * reads the results back at once, without stepping a frame. Expected vectors are worked out by
 * hand from the parent's position, rotation and scale.
 */
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

// Compares each axis within a tolerance, because the sines and cosines of a turned parent leave
// rounding errors that exact equality would reject.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(Transform, WorldPlacementFollowsTheParentChain) {
    // Parent at (10, 0, 0), turned 90 degrees about +Y (so its +Z points along world +X) and
    // scaled 2: a child at local (0, 0, 1) sits 2 units along world +X from the parent.
    World world;
    GameObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale(Vector3(2.0f));
    GameObject& child = world.CreateObject("Child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 1});

    ExpectNear(child.GetTransform().Position(), {12, 0, 0}, "position");
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0}, "forward");
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2}, "scale");
    // The inverse undoes the parent's steps in reverse order: (12, 0, 0) minus the position is (2,
    // 0, 0), turned back it is (0, 0, 2), and divided by the scale it is (0, 0, 1).
    ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1}, "inverse");
}

TEST(Transform, SettingWorldValuesWritesTheMatchingLocalOnes) {
    World world;
    GameObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({0, 5, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    GameObject& child = world.CreateObject("Child", &parent.GetTransform());
    child.GetTransform().SetPosition({1, 5, 0});
    // Parent's +Z rotation by 90 maps local +Y to world -X, so world +X is local -Y.
    ExpectNear(child.GetTransform().LocalPosition(), {0, -1, 0}, "local");
    // Up is read in world space, so the stored local rotation has to cancel the parent's 90
    // degrees.
    child.GetTransform().SetRotation(kQuaternionIdentity);
    ExpectNear(child.GetTransform().Up(), {0, 1, 0}, "up");
}

TEST(Transform, ReparentingKeepsWorldPlacementOrLocalValuesAsAsked) {
    World world;
    GameObject& a = world.CreateObject("A");
    a.GetTransform().SetLocalPosition({3, 0, 0});
    a.GetTransform().SetLocalEulerAngles({0, 45, 0});
    // A uniform scale cannot shear a turned child, so b can keep its world scale of 1, with a
    // local scale of 0.5.
    a.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& b = world.CreateObject("B");
    b.GetTransform().SetLocalPosition({0, 1, 4});
    b.GetTransform().SetLocalEulerAngles({0, 90, 0});

    const Vector3 worldPosition = b.GetTransform().Position();
    const Vector3 worldForward = b.GetTransform().Forward();
    b.GetTransform().SetParent(&a.GetTransform());
    ExpectNear(b.GetTransform().Position(), worldPosition, "kept position");
    ExpectNear(b.GetTransform().Forward(), worldForward, "kept rotation");
    ExpectNear(b.GetTransform().LossyScale(), {1, 1, 1}, "kept scale");

    // With false the local values stay and the world placement changes: b lands near (-2.47, 0.5,
    // 0.35), its former offset under a, not back at (0, 1, 4).
    b.GetTransform().SetParent(nullptr, false);
    ExpectNear(b.GetTransform().Position(), b.GetTransform().LocalPosition(), "at the root");
    const Vector3 local = b.GetTransform().LocalPosition();
    b.GetTransform().SetParent(&a.GetTransform(), false);
    ExpectNear(b.GetTransform().LocalPosition(), local, "local values kept");
}

TEST(Transform, RefusesParentingIntoItsOwnSubtree) {
    World world;
    GameObject& root = world.CreateObject("Root");
    GameObject& child = world.CreateObject("Child", &root.GetTransform());
    // Either of these calls would close a loop in the parent chain, and a walk towards the root
    // would never end.
    EXPECT_THROW(root.GetTransform().SetParent(&child.GetTransform()), std::invalid_argument);
    EXPECT_THROW(root.GetTransform().SetParent(&root.GetTransform()), std::invalid_argument);
    World other;
    EXPECT_THROW(other.CreateObject("X").GetTransform().SetParent(&root.GetTransform()),
                 std::invalid_argument);
}

TEST(Transform, FindsDescendantsByPathAndKeepsSiblingOrder) {
    World world;
    GameObject& lift = world.CreateObject("Lift");
    GameObject& cabin = world.CreateObject("Cabin", &lift.GetTransform());
    GameObject& door = world.CreateObject("Door", &cabin.GetTransform());
    world.CreateObject("Rope", &lift.GetTransform());
    EXPECT_EQ(lift.GetTransform().Find("Cabin/Door"), &door.GetTransform());
    EXPECT_EQ(lift.GetTransform().Find("."), &lift.GetTransform());
    // Each ".." climbs one level: Door to Cabin, then Cabin to Lift.
    EXPECT_EQ(door.GetTransform().Find("../.."), &lift.GetTransform());
    EXPECT_EQ(lift.GetTransform().Find("Cabin/Window"), nullptr);
    EXPECT_EQ(lift.GetTransform().GetChild(1).Name(), "Rope");
    // An index past the end is clamped to the last place: Cabin goes to 1 and Rope moves up to 0.
    cabin.GetTransform().SetSiblingIndex(5);
    EXPECT_EQ(cabin.GetTransform().SiblingIndex(), 1u);
    EXPECT_THROW(lift.GetTransform().GetChild(2), std::out_of_range);
}

TEST(Transform, ReparentingUnderAnInactiveObjectDeactivatesInTheHierarchy) {
    World world;
    GameObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    GameObject& object = world.CreateObject("Object");
    // The object's own active flag is not touched, so detaching it is enough to make it active
    // again.
    object.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(object.ActiveInHierarchy());
    object.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(object.ActiveInHierarchy());
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
    World world;
    Transform& t = world.CreateObject("Eye").GetTransform();
    t.SetPosition({1, 1, 1});
    // The direction (0, 0, -5) is a half turn from the unrotated +Z, which several rotations can
    // produce; checking up as well rules out one that ends upside down.
    t.LookAt({1, 1, -4});
    ExpectNear(t.Forward(), {0, 0, -1}, "forward");
    ExpectNear(t.Up(), {0, 1, 0}, "up");
}

} // namespace
} // namespace pulley
