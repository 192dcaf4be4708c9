// RigidbodyConstraints: the world axes along or about which a body does not move.
#pragma once

#include <cstdint>

namespace pulley {

// One bit per axis. Rigidbody converts to and from its arrays with 1u << axis for position and 1u
// << (axis + 3) for rotation, so renumbering a flag here breaks that conversion.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}

constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(b));
}

// Masked to the six defined flags, so the complement of FreezePosition (7) is 56, exactly
// FreezeRotation, and that of FreezeAll is None. Without the mask the 26 unused bits would be set
// too.
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(
        ~static_cast<std::uint32_t>(a) &
        static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}

/// True when every flag of `flags` is set in `value`.
constexpr bool HasAll(RigidbodyConstraints value, RigidbodyConstraints flags) {
    // Asking for None is true for any value.
    return (value & flags) == flags;
}

} // namespace pulley
