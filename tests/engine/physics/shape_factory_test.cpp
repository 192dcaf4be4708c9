// Bullet shapes made from collider descriptions, checked against sizes worked out by hand.
#include "engine/core/math.h"
#include "engine/physics/shape_factory.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>

namespace pulley {
namespace {

using physics_detail::CreateShape;

struct BoundsCase {
    const char* what;
    btQuaternion turn;
    btVector3 half; // expected half size of the bounding box
};

TEST(ShapeFactory, ACapsulesBoundingBoxHugsItsCoreAtAnyTurn) {
    ColliderShape description;
    description.kind = ShapeKind::Capsule;
    description.radius = 0.25f;
    description.segmentLength = 1.0f; // core from y = -0.5 to 0.5
    const std::unique_ptr<btCollisionShape> capsule = CreateShape(description);
    const BoundsCase cases[] = {
        // Upright: the core's half length plus the radius up, the radius across.
        {"upright", btQuaternion::getIdentity(), {0.25f, 0.75f, 0.25f}},
        // Turned about its own axis it fills the same box (a box turned with it would reach
        // 0.25 sqrt 2 = 0.354 across).
        {"turned about Y", btQuaternion(btVector3(0, 1, 0), kPi / 4.0f), {0.25f, 0.75f, 0.25f}},
        // Lying along X.
        {"lying", btQuaternion(btVector3(0, 0, 1), kPi / 2.0f), {0.75f, 0.25f, 0.25f}},
        // Tilted 45 degrees about Z: the core's half, 0.5, reaches 0.3536 along X and Y.
        {"tilted", btQuaternion(btVector3(0, 0, 1), kPi / 4.0f), {0.60355f, 0.60355f, 0.25f}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.what);
        btVector3 low;
        btVector3 high;
        const btVector3 at(1.0f, 2.0f, 3.0f);
        capsule->getAabb(btTransform(c.turn, at), low, high);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(high[axis] - at[axis], c.half[axis], 1e-5f);
            EXPECT_NEAR(at[axis] - low[axis], c.half[axis], 1e-5f);
        }
    }
}

} // namespace
} // namespace pulley
