#include "engine/core/math.h"

#include <cmath>

namespace pulley {

namespace {

// Shortest rotation turning +Z onto the unit vector `to`.
Quaternion FromForward(Vector3 to) {
    const float cosine = glm::dot(kVectorForward, to);
    if (cosine < -1.0f + 1e-6f) {
        // Opposite directions: any half turn works; a half turn about up keeps the roll upright.
        return AngleAxis(180.0f, kVectorUp);
    }
    // Half-angle form: (1 + cos, sin * axis) normalised is the rotation by the angle between them.
    const Vector3 axis = glm::cross(kVectorForward, to);
    return glm::normalize(Quaternion(1.0f + cosine, axis.x, axis.y, axis.z));
}

} // namespace

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float distance = glm::length(toTarget);
    if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) {
        return target;
    }
    return current + toTarget * (maxDistanceDelta / distance);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion AngleAxis(float angleDegrees, Vector3 axis) {
    const float length = glm::length(axis);
    if (length == 0.0f) {
        return kQuaternionIdentity;
    }
    return glm::angleAxis(angleDegrees * kDegreesToRadians, axis / length);
}

Quaternion Euler(Vector3 eulerDegrees) {
    const Quaternion qx = AngleAxis(eulerDegrees.x, kVectorRight);
    const Quaternion qy = AngleAxis(eulerDegrees.y, kVectorUp);
    const Quaternion qz = AngleAxis(eulerDegrees.z, kVectorForward);
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Work in double: the matrix entries near gimbal lock are small differences of products.
    const double len =
        std::sqrt(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    if (len == 0.0) {
        return Vector3(0.0f);
    }
    const double w = q.w / len, x = q.x / len, y = q.y / len, z = q.z / len;

    // Rotation matrix entries m<row><col> of R = Ry(yaw) * Rx(pitch) * Rz(roll). Expanding that
    // product gives m12 = -sin(pitch), (m10, m11) = cos(pitch) * (sin(roll), cos(roll)).
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m21 = 2.0 * (y * z + w * x);

    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(-m12, cosPitch);
    // At gimbal lock roll and yaw share an axis; report all of it as yaw.
    const double roll = cosPitch < 1e-6 ? 0.0 : std::atan2(m10, m11);

    // Yaw from R * Rz(roll)^T = Ry(yaw) * Rx(pitch), whose first column is (cos yaw, 0, -sin yaw).
    // Those entries stay well conditioned even when cos(pitch) is tiny.
    const double sr = std::sin(roll), cr = std::cos(roll);
    const double yaw = std::atan2(m21 * sr - m20 * cr, m00 * cr - m01 * sr);

    constexpr double toDegrees = 180.0 / std::numbers::pi;
    return {Repeat(float(pitch * toDegrees), 360.0f), Repeat(float(yaw * toDegrees), 360.0f),
            Repeat(float(roll * toDegrees), 360.0f)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    const float forwardLength = glm::length(forward);
    if (forwardLength == 0.0f) {
        return kQuaternionIdentity;
    }
    const Vector3 f = forward / forwardLength;
    const float upLength = glm::length(up);
    if (upLength == 0.0f) {
        return FromForward(f);
    }
    const Vector3 right = glm::cross(up / upLength, f);
    const float rightLength = glm::length(right);
    if (rightLength < 1e-6f) {
        return FromForward(f);
    }
    const Vector3 r = right / rightLength;
    const Vector3 u = glm::cross(f, r);
    // Columns are where the rotation sends +X, +Y and +Z.
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

} // namespace pulley
