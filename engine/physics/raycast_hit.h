// RaycastHit: where a ray met a collider.
#pragma once

#include "engine/core/types.h"

#include <cstdint>

namespace pulley {

class Collider;

struct RaycastHit {
    /// The collider hit; valid for the current frame.
    Collider* collider = nullptr;
    /// World point of the hit, metres.
    Vector3 point{0.0f};
    /// World surface normal at the hit, unit length, facing the ray.
    Vector3 normal{0.0f, 1.0f, 0.0f};
    /// Metres from the ray's origin to the hit.
    float distance = 0.0f;
};

/// Whether a ray cast reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

/// A layer mask with every layer set.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

} // namespace pulley
