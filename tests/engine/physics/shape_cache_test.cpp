// ShapeCache: one Bullet shape per collider description, deleted with its last holder.
#include "engine/physics/shape_cache.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pulley {
namespace {

using physics_detail::ShapeCache;

ColliderShape Capsule(float radius, float segment) {
    ColliderShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.radius = radius;
    shape.segmentLength = segment;
    return shape;
}

TEST(ShapeCache, SharesOneShapeBetweenEqualDescriptions) {
    ShapeCache cache([](btCollisionShape&) {});
    const std::shared_ptr<btCollisionShape> first = cache.Get(Capsule(0.28f, 0.84f));
    const std::shared_ptr<btCollisionShape> second = cache.Get(Capsule(0.28f, 0.84f));
    const std::shared_ptr<btCollisionShape> other = cache.Get(Capsule(0.4f, 1.2f));
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(first.get(), other.get());
    EXPECT_EQ(cache.Size(), 2u);
    // The shape is the one the description asks for.
    ASSERT_EQ(first->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    EXPECT_FLOAT_EQ(static_cast<const btCapsuleShape&>(*first).getRadius(), 0.28f);
    EXPECT_FLOAT_EQ(static_cast<const btCapsuleShape&>(*first).getHalfHeight(), 0.42f);
}

TEST(ShapeCache, DeletesAShapeWithItsLastHolder) {
    std::vector<const btCollisionShape*> deleted;
    ShapeCache cache([&deleted](btCollisionShape& shape) { deleted.push_back(&shape); });
    std::shared_ptr<btCollisionShape> first = cache.Get(Capsule(0.28f, 0.84f));
    std::shared_ptr<btCollisionShape> second = cache.Get(Capsule(0.28f, 0.84f));
    const btCollisionShape* shape = first.get();
    first.reset();
    EXPECT_TRUE(deleted.empty());
    second.reset();
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], shape);
    EXPECT_EQ(cache.Size(), 0u);
    // Asked again, the description gets a shape of its own (which the cache also hands out).
    const std::shared_ptr<btCollisionShape> again = cache.Get(Capsule(0.28f, 0.84f));
    EXPECT_EQ(cache.Get(Capsule(0.28f, 0.84f)).get(), again.get());
}

TEST(ShapeCache, CountsMinusZeroAsZero) {
    ShapeCache cache([](btCollisionShape&) {});
    // A box thin to nothing along one axis, its size read once as -0.
    ColliderShape box;
    box.kind = ShapeKind::Box;
    box.halfExtents = {1.0f, 0.0f, 1.0f};
    ColliderShape negative = box;
    negative.halfExtents.y = -0.0f;
    EXPECT_EQ(cache.Get(box).get(), cache.Get(negative).get());
}

} // namespace
} // namespace pulley
