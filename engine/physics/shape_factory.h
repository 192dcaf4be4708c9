// Bullet shapes from collider descriptions (internal to the physics module).
#pragma once

#include "engine/physics/collider_shape.h"

#include <btBulletCollisionCommon.h>

#include <memory>

namespace pulley::physics_detail {

/// A Bullet shape exactly matching `shape` (Bullet's margins are kept inside it). Sizes below
/// 0.1 mm are raised to 0.1 mm, which Bullet needs to stay stable.
std::unique_ptr<btCollisionShape> CreateShape(const ColliderShape& shape);

/// Cubic metres.
float Volume(const ColliderShape& shape);

} // namespace pulley::physics_detail
