// Scalar, vector and rotation helpers with the semantics gameplay code expects.
//
// Angles: every function here that takes or returns an angle works in degrees, except where a name
// says Radians. Interpolation parameters named `t` are clamped to 0..1 unless the name says
// Unclamped. NaN inputs propagate (they are not reported) except where a function says it throws.
#pragma once

#include "engine/core/types.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace pulley {

inline constexpr float kPi = std::numbers::pi_v<float>;
/// Multiply degrees by this to get radians.
inline constexpr float kDegreesToRadians = kPi / 180.0f;
/// Multiply radians by this to get degrees.
inline constexpr float kRadiansToDegrees = 180.0f / kPi;

/// `value` limited to [min, max]. Throws std::invalid_argument when min > max.
inline float Clamp(float value, float min, float max) {
    if (min > max) {
        throw std::invalid_argument("Clamp: min is greater than max");
    }
    return value < min ? min : (value > max ? max : value);
}

/// Integer `value` limited to [min, max]. Throws std::invalid_argument when min > max.
inline int Clamp(int value, int min, int max) {
    if (min > max) {
        throw std::invalid_argument("Clamp: min is greater than max");
    }
    return std::clamp(value, min, max);
}

/// `value` limited to [0, 1].
inline float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

/// a + (b - a) * t for any t (extrapolates outside 0..1); exactly a at t = 0 and b at t = 1.
inline float LerpUnclamped(float a, float b, float t) {
    return std::lerp(a, b, t);
}

/// Linear interpolation from a (t = 0) to b (t = 1); t is clamped to 0..1.
inline float Lerp(float a, float b, float t) {
    return std::lerp(a, b, Clamp01(t));
}

/// Where `value` lies between a and b as a fraction clamped to 0..1; 0 when a == b.
inline float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

/// Wraps t into [0, length) so that the result differs from t by a whole number of lengths.
/// Returns 0 when length == 0; throws std::invalid_argument when length is negative or NaN.
inline float Repeat(float t, float length) {
    if (!(length >= 0.0f)) {
        throw std::invalid_argument("Repeat: length must not be negative");
    }
    if (length == 0.0f) {
        return 0.0f;
    }
    float r = std::fmod(t, length);
    if (r < 0.0f) {
        r += length;
    }
    // Adding length to a tiny negative remainder can round up to length itself.
    return r >= length ? 0.0f : r;
}

/// Bounces t back and forth between 0 and length: 0 at t = 0, length at t = length, 0 again at
/// 2 * length. Result in [0, length]; same length contract as Repeat.
inline float PingPong(float t, float length) {
    if (!(length >= 0.0f)) {
        throw std::invalid_argument("PingPong: length must not be negative");
    }
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

/// Shortest signed difference from angle a to angle b in degrees, in (-180, 180].
inline float DeltaAngle(float aDegrees, float bDegrees) {
    float delta = Repeat(bDegrees - aDegrees, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

/// Interpolates from angle a to angle b (degrees) the short way round; t clamped to 0..1.
/// The result is a + t * DeltaAngle(a, b) and is not wrapped into 0..360.
inline float LerpAngle(float aDegrees, float bDegrees, float t) {
    return aDegrees + DeltaAngle(aDegrees, bDegrees) * Clamp01(t);
}

/// Moves current toward target by at most maxDelta without overshooting; a negative maxDelta
/// moves away from target.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target >= current ? maxDelta : -maxDelta);
}

/// Interpolates from `from` to `to` with zero slope at both ends (3t^2 - 2t^3); t clamped to 0..1.
/// Note the arguments: this eases between two values, it is not GLSL's smoothstep(edge0, edge1, x).
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return std::lerp(from, to, t);
}

/// True when a and b are equal up to float rounding: |b - a| < max(1e-6 * max(|a|, |b|),
/// 8 * FLT_EPSILON).
inline bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, 8.0f * FLT_EPSILON);
}

/// 1 when f >= 0 (including -0), otherwise -1 (also for NaN).
inline float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

/// Component-wise a + (b - a) * t for any t.
inline Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}

/// Component-wise linear interpolation from a to b; t clamped to 0..1.
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

/// Euclidean distance between two points.
inline float Distance(Vector3 a, Vector3 b) {
    return glm::length(b - a);
}

/// Euclidean distance between two points in the plane.
inline float Distance(Vector2 a, Vector2 b) {
    return glm::length(b - a);
}

/// Moves current toward target along the straight line by at most maxDistanceDelta without
/// overshooting; a negative maxDistanceDelta moves away from target.
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);

/// v rotated by q.
inline Vector3 Rotate(const Quaternion& q, Vector3 v) {
    return q * v;
}

/// Spherical interpolation from a to b along the shorter arc at constant angular speed; t clamped
/// to 0..1. The result is normalised; at t = 1 it may be -b, which is the same rotation.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

/// Rotation by angleDegrees about axis, counter-clockwise when looking down the axis toward the
/// origin (right-handed): 90 degrees about +Y turns +Z into +X. The axis need not be normalised;
/// a zero axis gives the identity.
Quaternion AngleAxis(float angleDegrees, Vector3 axis);

/// Rotation from Euler angles in degrees (x = pitch, y = yaw, z = roll), applied about Z first,
/// then X, then Y, all about the world axes: q = qY * qX * qZ.
Quaternion Euler(Vector3 eulerDegrees);

/// The Euler angles in degrees that Euler() turns back into q (up to the sign of q), each in
/// [0, 360). X comes from the principal range [-90, 90] (wrapped to [0, 90] or [270, 360)). At
/// x = +-90 degrees Y and Z turn about the same axis; there Z is reported as 0.
Vector3 EulerAngles(const Quaternion& q);

/// The rotation whose +Z axis points along forward and whose +Y axis is as close to up as
/// possible. Neither argument needs to be normalised. A zero forward gives the identity. When up
/// is zero or parallel to forward the roll is arbitrary: the result is then the shortest rotation
/// that turns +Z onto forward.
Quaternion LookRotation(Vector3 forward, Vector3 up = kVectorUp);

} // namespace pulley
