// The core of a round shape for the module's contact routines (internal to the physics module):
// a capsule is the set of points within its radius of a segment, a sphere of a point.
#pragma once

#include <btBulletCollisionCommon.h>

namespace pulley::physics_detail {

struct RoundCore {
    btVector3 from; // world space
    btVector3 to;   // equal to `from` for a sphere
    btScalar radius;
};

/// The core of a capsule or sphere `shape` placed at `pose` (any other shape is a misuse).
inline RoundCore CoreOf(const btCollisionShape& shape, const btTransform& pose) {
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        return {pose.getOrigin(), pose.getOrigin(),
                static_cast<const btSphereShape&>(shape).getRadius()};
    }
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const btVector3 half = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    return {pose.getOrigin() - half, pose.getOrigin() + half, capsule.getRadius()};
}

} // namespace pulley::physics_detail
