// ColliderShape: a collider's geometry in world units, the neutral description the physics
// server builds its simulation shapes from.
#pragma once

#include "engine/core/types.h"

namespace pulley {

enum class ShapeKind { Box, Sphere, Capsule };

struct ColliderShape {
    ShapeKind kind = ShapeKind::Sphere;
    /// Box: half its size along each local axis, metres.
    Vector3 halfExtents{0.0f};
    /// Sphere and capsule radius, metres.
    float radius = 0.0f;
    /// Capsule: distance between the centres of its end spheres (total height minus two radii),
    /// metres.
    float segmentLength = 0.0f;
    /// Capsule: the local axis it stands along, 0 X, 1 Y, 2 Z.
    int axis = 1;

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

} // namespace pulley
