/*
 * Holds a box's edge lengths and combines them with an object's world scale into a world-space
 * shape. The setter and the validation share one size test, since authored fields are bound
 * straight to the member and bypass the setter.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/field_codec.h"

#include <cmath>
#include <stdexcept>

namespace pulley {

namespace {

bool ValidSize(Vector3 size) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(size[i]) || size[i] < 0.0f) {
            return false;
        }
    }
    return true;
}

} // namespace

void BoxCollider::Describe(FieldTable<BoxCollider>& fields) {
    fields.Inherit<Collider>().Field("size", &BoxCollider::_size);
}

void BoxCollider::SetSize(Vector3 localSize) {
    if (!ValidSize(localSize)) {
        throw std::invalid_argument("box size must be finite and not negative");
    }
    _size = localSize;
}

ColliderShape BoxCollider::ScaledShape(Vector3 worldScale) const {
    ColliderShape shape;
    shape.kind = ShapeKind::Box;
    // A size of (2, 4, 6) under scale (-1, 1, 0.5) gives (1, 2, 1.5); abs drops the sign of a
    // mirrored axis.
    shape.halfExtents = glm::abs(_size * worldScale) * 0.5f;
    return shape;
}

void BoxCollider::Validate() const {
    if (!ValidSize(_size)) {
        throw std::invalid_argument("BoxCollider on '" + Name() +
                                    "': size must be finite and not negative");
    }
}

} // namespace pulley
