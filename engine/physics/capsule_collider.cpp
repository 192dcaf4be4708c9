/*
 * Holds a capsule's radius, total height and axis, and converts them with an object's world scale
 * into a radius and a core segment. The setters refuse bad values at once. Authored fields are
 * bound straight to the members, so validation tests the same limits again when the collider is
 * enabled.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/core/field_codec.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

bool ValidLength(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

} // namespace

void CapsuleCollider::Describe(FieldTable<CapsuleCollider>& fields) {
    fields.Inherit<Collider>()
        .Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetRadius(float localRadius) {
    if (!ValidLength(localRadius)) {
        throw std::invalid_argument("capsule radius must be finite and not negative");
    }
    _radius = localRadius;
}

void CapsuleCollider::SetHeight(float localHeight) {
    if (!ValidLength(localHeight)) {
        throw std::invalid_argument("capsule height must be finite and not negative");
    }
    _height = localHeight;
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        throw std::invalid_argument("capsule direction " + std::to_string(axis) +
                                    " is not 0 (X), 1 (Y) or 2 (Z)");
    }
    _direction = axis;
}

ColliderShape CapsuleCollider::ScaledShape(Vector3 worldScale) const {
    const Vector3 scale = glm::abs(worldScale);
    // Keeps the indexing below in range even for an authored direction that has not been
    // validated.
    const int axis = std::clamp(_direction, 0, 2);
    // For axis 1 the axes across are 2 and 0; taking the larger scale keeps the cross-section
    // round under uneven scaling.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    ColliderShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.axis = axis;
    shape.radius = _radius * across;
    // Radius 0.5 and height 2 under scale (1, 3, 1) give 6 - 1 = 5; under (4, 1, 1) the radius
    // becomes 2, 2 - 4 is negative, and the clamp leaves a ball.
    shape.segmentLength = std::max(0.0f, _height * scale[axis] - 2.0f * shape.radius);
    return shape;
}

void CapsuleCollider::Validate() const {
    if (!ValidLength(_radius) || !ValidLength(_height)) {
        throw std::invalid_argument("CapsuleCollider on '" + Name() +
                                    "': radius and height must be finite and not negative");
    }
    if (_direction < 0 || _direction > 2) {
        throw std::invalid_argument("CapsuleCollider on '" + Name() + "': direction " +
                                    std::to_string(_direction) + " is not 0, 1 or 2");
    }
}

} // namespace pulley
