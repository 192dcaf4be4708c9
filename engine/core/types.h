// Value types shared by the whole engine: vectors, quaternions and colours (GLM).
//
// Conventions: +Y is up, +Z is forward, +X is right. A colour is linear RGBA in 0..1.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pulley {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
/// RGBA, each channel 0..1 (components r, g, b, a).
using Color = glm::vec4;

/// A half-line: origin plus t * direction for t >= 0 (direction normalised by whoever builds it).
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

inline constexpr Vector3 kVectorUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kVectorForward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kVectorRight{1.0f, 0.0f, 0.0f};
inline const Quaternion kQuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};

} // namespace pulley
