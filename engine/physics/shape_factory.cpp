#include "engine/physics/shape_factory.h"

#include "engine/core/math.h"

#include <algorithm>

namespace pulley::physics_detail {

namespace {

constexpr float kMinimumSize = 1e-4f;
// Bullet's default convex margin; a box thinner than twice this gets a smaller one.
constexpr float kDefaultMargin = 0.04f;

/// A capsule whose bounding box is the box of its core segment grown by its radius. Bullet's own
/// turns the capsule's bounding box with it, which for an upright capsule turned about its axis
/// is up to 41% wider across than the capsule, and pairs a crowd with neighbours it cannot touch.
template <typename Capsule>
class TightCapsule final : public Capsule {
public:
    using Capsule::Capsule;

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        const btVector3 half = t.getBasis().getColumn(this->getUpAxis()) * this->getHalfHeight();
        const btVector3 reach = half.absolute() + btVector3(1.0f, 1.0f, 1.0f) * this->getRadius();
        aabbMin = t.getOrigin() - reach;
        aabbMax = t.getOrigin() + reach;
    }
};

} // namespace

std::unique_ptr<btCollisionShape> CreateShape(const ColliderShape& shape) {
    switch (shape.kind) {
    case ShapeKind::Box: {
        const Vector3 half = glm::max(shape.halfExtents, Vector3(kMinimumSize));
        auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        const float thinnest = std::min({half.x, half.y, half.z});
        if (thinnest < kDefaultMargin) {
            box->setMargin(thinnest * 0.5f);
        }
        return box;
    }
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(std::max(shape.radius, kMinimumSize));
    case ShapeKind::Capsule: {
        const float radius = std::max(shape.radius, kMinimumSize);
        const float segment = std::max(shape.segmentLength, 0.0f);
        switch (shape.axis) {
        case 0:
            return std::make_unique<TightCapsule<btCapsuleShapeX>>(radius, segment);
        case 2:
            return std::make_unique<TightCapsule<btCapsuleShapeZ>>(radius, segment);
        default:
            return std::make_unique<TightCapsule<btCapsuleShape>>(radius, segment);
        }
    }
    }
    return std::make_unique<btSphereShape>(kMinimumSize);
}

float Volume(const ColliderShape& shape) {
    switch (shape.kind) {
    case ShapeKind::Box:
        return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
    case ShapeKind::Sphere:
        return 4.0f / 3.0f * kPi * shape.radius * shape.radius * shape.radius;
    case ShapeKind::Capsule:
        return kPi * shape.radius * shape.radius *
               (shape.segmentLength + 4.0f / 3.0f * shape.radius);
    }
    return 0.0f;
}

} // namespace pulley::physics_detail
