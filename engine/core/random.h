// Random: a seedable pseudo-random source for gameplay that replays identically everywhere.
//
// The generator is PCG32 (XSH-RR output, 64-bit state) and every value is derived from its raw
// 32-bit outputs with integer arithmetic, comparisons and IEEE-exact float operations only (no
// std:: distributions, no sin/cos), so one seed gives the same sequence with any compiler and
// standard library. A Random is a small value type: copy it to snapshot and later resume a stream.
#pragma once

#include "engine/core/types.h"

#include <cstdint>

namespace pulley {

class Random {
public:
    /// A generator positioned at the start of the sequence for `seed`.
    explicit Random(uint32_t seed = 0) { Seed(seed); }

    /// Restarts the sequence for `seed`; afterwards this behaves like Random(seed).
    void Seed(uint32_t seed);

    /// The next raw 32-bit output, every value equally likely.
    uint32_t NextUInt32();

    /// Uniform in [0, 1], both ends included (2^24 evenly spaced values).
    float Value();

    /// Uniform between min and max, both ends included; the arguments may come in either order and
    /// the result is min when they are equal. Throws std::invalid_argument when either is not
    /// finite.
    float Range(float min, float max);

    /// Uniform integer in [min, max): min included, max excluded. When max < min the range is
    /// mirrored to (max, min]; when max == min the result is min. Every int pair is valid,
    /// including Range(INT_MIN, INT_MAX), and no value is favoured.
    int Range(int min, int max);

    /// True with the given probability: never for probability <= 0, always for >= 1. Throws
    /// std::invalid_argument when probability is NaN.
    bool Chance(float probability);

    /// Uniform point in the unit disc (|p| <= 1).
    Vector2 InsideUnitCircle();

    /// Uniform point in the unit ball (|p| <= 1).
    Vector3 InsideUnitSphere();

    /// Uniform direction: a point on the unit sphere (|p| = 1 up to rounding).
    Vector3 OnUnitSphere();

    /// Uniform random rotation (normalised quaternion).
    Quaternion Rotation();

private:
    /// Uniform in [-1, 1], both ends included.
    float Signed();
    /// Uniform in the cube [-1, 1]^3.
    Vector3 CubePoint();

    uint64_t _state = 0;
};

} // namespace pulley
