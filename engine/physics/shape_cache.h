// ShapeCache: Bullet shapes shared by the colliders of one description (internal to the physics
// module).
//
// A crowd built from one template has thousands of colliders but a handful of distinct shapes.
// Sharing them keeps the few in cache, where the narrow phase and the bounding box updates read
// them for every pair and every body each step, instead of one more cache miss per collider.
#pragma once

#include "engine/physics/collider_shape.h"

#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

namespace pulley::physics_detail {

class ShapeCache {
public:
    /// `onDelete` sees each shape just before it is deleted (when its last holder lets go). The
    /// cache must outlive every shape it hands out.
    explicit ShapeCache(std::function<void(btCollisionShape&)> onDelete);
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    /// The shape for `shape` (see CreateShape), shared with every holder of an equal description.
    std::shared_ptr<btCollisionShape> Get(const ColliderShape& shape);
    /// Distinct shapes alive.
    std::size_t Size() const { return _shapes.size(); }

private:
    struct Hash {
        std::size_t operator()(const ColliderShape& shape) const;
    };

    std::function<void(btCollisionShape&)> _onDelete;
    std::unordered_map<ColliderShape, std::weak_ptr<btCollisionShape>, Hash> _shapes;
};

} // namespace pulley::physics_detail
