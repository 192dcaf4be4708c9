// ForceMode: how Rigidbody::AddForce and AddTorque read their vector.
#pragma once

#include <array>
#include <string_view>

namespace pulley {

/// Force          newtons (newton-metres for torque), acting over the next step: mass matters.
/// Impulse        newton-seconds, applied at the next step as a whole: mass matters.
/// VelocityChange metres per second (radians per second), applied as a whole: mass is ignored.
/// Acceleration   metres per second squared, acting over the next step: mass is ignored.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

constexpr std::array<std::string_view, 4> EnumNames(ForceMode) {
    return {"Force", "Impulse", "VelocityChange", "Acceleration"};
}

} // namespace pulley
