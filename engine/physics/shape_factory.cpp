#include "engine/physics/shape_factory.h"

#include "engine/core/math.h"

#include <algorithm>

namespace pulley::physics_detail {

namespace {

constexpr float kMinimumSize = 1e-4f;
// Bullet's default convex margin; a box thinner than twice this gets a smaller one.
constexpr float kDefaultMargin = 0.04f;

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
            return std::make_unique<btCapsuleShapeX>(radius, segment);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, segment);
        default:
            return std::make_unique<btCapsuleShape>(radius, segment);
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
