// CameraState: what a camera shows (placement and lens), and the blend between two of them.
#pragma once

#include "engine/core/math.h"
#include "engine/core/types.h"

namespace pulley {

struct CameraState {
    Vector3 position{0.0f};
    Quaternion rotation = kQuaternionIdentity;
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
};

/// The blend curve of camera switches: 0 at 0, 1 at 1, flat at both ends (3t^2 - 2t^3); t is
/// clamped to 0..1.
inline float CameraBlendEase(float t) {
    return SmoothStep(0.0f, 1.0f, t);
}

/// from at weight 0, to at weight 1: positions and fields of view interpolated linearly,
/// rotations along the shorter arc. `weight` is clamped to 0..1; at 1 the result is `to` exactly.
inline CameraState BlendCameraStates(const CameraState& from, const CameraState& to, float weight) {
    if (weight >= 1.0f) {
        return to;
    }
    return {Lerp(from.position, to.position, weight), Slerp(from.rotation, to.rotation, weight),
            Lerp(from.fieldOfView, to.fieldOfView, weight)};
}

} // namespace pulley
