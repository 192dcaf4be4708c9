// NoiseProfile: the shape of a camera shake as layers of Perlin noise on each axis.
//
// Authored inline on a CameraNoise component ("_profile"):
//   {"position": [{"amplitude": [0.05, 0.05, 0], "frequency": [0.8, 1.1, 0]}],
//    "rotation": [{"amplitude": [0.4, 0.4, 0.2], "frequency": [0.6, 0.7, 0.5]},
//                 {"amplitude": [0.1, 0.1, 0], "frequency": [3, 3.5, 0]}]}
// Position amplitudes are world units along the camera's own axes; rotation amplitudes are degrees
// of pitch (x), yaw (y) and roll (z). Frequencies are noise cycles per second of noise time
// (seconds times the frequency gain). Layers add up, so the offset on an axis never exceeds the
// sum of its layers' |amplitude| times |amplitude gain|.
#pragma once

#include "engine/core/field_table_fwd.h"
#include "engine/core/types.h"

#include <vector>

namespace pulley {

struct NoiseLayer {
    /// Peak offset per axis (units or degrees).
    Vector3 amplitude{0.0f};
    /// Cycles per second of noise time, per axis.
    Vector3 frequency{1.0f};

    static void Describe(FieldTable<NoiseLayer>& fields);
};

struct NoiseProfile {
    std::vector<NoiseLayer> position;
    std::vector<NoiseLayer> rotation;

    static void Describe(FieldTable<NoiseProfile>& fields);

    /// Per axis, the largest position offset at amplitude gain 1 (the sum of |amplitude|).
    Vector3 PositionBound() const;
    /// Per axis, the largest rotation offset in degrees at amplitude gain 1.
    Vector3 RotationBound() const;
};

/// An offset to add to a camera: position along its own axes, rotation as Euler degrees applied
/// after its own rotation.
struct NoiseOffset {
    Vector3 position{0.0f};
    Vector3 rotationDegrees{0.0f};

    bool IsZero() const { return position == Vector3(0.0f) && rotationDegrees == Vector3(0.0f); }
};

/// The profile's offset at `noiseTimeSeconds`, scaled by `amplitudeGain`. `seed` shifts where the
/// noise is sampled so that cameras sharing a profile shake differently. Each axis is its own
/// stream of Perlin noise in -1..1 times the layer's amplitude; an amplitude gain of 0 gives
/// exactly the zero offset.
NoiseOffset EvaluateNoise(const NoiseProfile& profile, double noiseTimeSeconds, float amplitudeGain,
                          float seed);

} // namespace pulley
