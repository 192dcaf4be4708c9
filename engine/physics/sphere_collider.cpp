/*
 * Holds a ball collider's local radius, range-checked, and turns it into a world-size sphere
 * description.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/core/field_codec.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pulley {

void SphereCollider::Describe(FieldTable<SphereCollider>& fields) {
    fields.Inherit<Collider>().Field("radius", &SphereCollider::_radius);
}

void SphereCollider::SetRadius(float localRadius) {
    // NaN < 0 is false, so the sign test alone would let NaN through.
    if (!std::isfinite(localRadius) || localRadius < 0.0f) {
        throw std::invalid_argument("sphere radius must be finite and not negative");
    }
    _radius = localRadius;
}

ColliderShape SphereCollider::ScaledShape(Vector3 worldScale) const {
    const Vector3 scale = glm::abs(worldScale);
    ColliderShape shape;
    shape.kind = ShapeKind::Sphere;
    // Radius 0.5 under scale (1, -3, 2) gives 1.5; without the abs above, the mirrored axis would
    // lose to 2.
    shape.radius = _radius * std::max({scale.x, scale.y, scale.z});
    return shape;
}

void SphereCollider::Validate() const {
    // Describe binds _radius directly, bypassing SetRadius's check, so the range is tested here
    // too.
    if (!std::isfinite(_radius) || _radius < 0.0f) {
        throw std::invalid_argument("SphereCollider on '" + Name() +
                                    "': radius must be finite and not negative");
    }
}

} // namespace pulley
