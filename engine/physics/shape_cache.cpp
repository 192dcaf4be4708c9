/*
 * Hands out one shared shape per distinct description while anyone holds it. The map keeps only
 * weak pointers, so the holders decide a shape's lifetime, and the deleter removes its entry when
 * the last one lets go.
 */
#include "engine/physics/shape_cache.h"

#include "engine/physics/shape_factory.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace pulley::physics_detail {

namespace {

std::size_t Mix(std::size_t seed, std::uint32_t value) {
    return seed ^ (value + 0x9e3779b9u + (seed << 6) + (seed >> 2));
}

std::uint32_t Bits(float value) {
    // -0 equals 0, so both must hash alike.
    return value == 0.0f ? 0u : std::bit_cast<std::uint32_t>(value);
}

} // namespace

// Descriptions that compare equal must hash alike, so a field added to the comparison may be left
// out here, but a field the comparison ignores must not be mixed in.
std::size_t ShapeCache::Hash::operator()(const ColliderShape& shape) const {
    std::size_t seed = static_cast<std::size_t>(shape.kind);
    for (const float value : {shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z,
                              shape.radius, shape.segmentLength}) {
        seed = Mix(seed, Bits(value));
    }
    return Mix(seed, static_cast<std::uint32_t>(shape.axis));
}

ShapeCache::ShapeCache(std::function<void(btCollisionShape&)> onDelete)
    : _onDelete(std::move(onDelete)) {}

std::shared_ptr<btCollisionShape> ShapeCache::Get(const ColliderShape& shape) {
    std::weak_ptr<btCollisionShape>& slot = _shapes[shape];
    if (std::shared_ptr<btCollisionShape> shared = slot.lock()) {
        return shared;
    }
    std::shared_ptr<btCollisionShape> created(
        CreateShape(shape).release(), [this, shape](btCollisionShape* dying) {
            // Owns the shape until the lambda ends, so the callback still sees it whole and
            // deletion comes last.
            const std::unique_ptr<btCollisionShape> owned(dying);
            _onDelete(*owned);
            _shapes.erase(shape);
        });
    slot = created;
    return created;
}

} // namespace pulley::physics_detail
