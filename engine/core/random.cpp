#include "engine/core/random.h"

#include <cmath>
#include <stdexcept>

namespace pulley {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// PCG streams are selected by an odd increment. One fixed stream keeps the seed a plain 32-bit
// number; 54 is the stream of PCG's published demo, so its known outputs double as a check.
constexpr uint64_t kIncrement = (54ULL << 1) | 1ULL;

constexpr uint32_t kMax24 = (1U << 24) - 1U;

} // namespace

void Random::Seed(uint32_t seed) {
    _state = 0;
    NextUInt32();
    _state += seed;
    NextUInt32();
}

uint32_t Random::NextUInt32() {
    const uint64_t old = _state;
    _state = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<uint32_t>(old >> 59U);
    return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

float Random::Value() {
    // 24 bits fill a float mantissa exactly; dividing by 2^24 - 1 rather than 2^24 reaches 1.
    return static_cast<float>(NextUInt32() >> 8U) / static_cast<float>(kMax24);
}

float Random::Signed() {
    // Odd integers -(2^24 - 1) .. 2^24 - 1 are exact in float and symmetric about zero.
    const auto odd = static_cast<int32_t>((NextUInt32() >> 8U) * 2U) - static_cast<int32_t>(kMax24);
    return static_cast<float>(odd) / static_cast<float>(kMax24);
}

float Random::Range(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) {
        throw std::invalid_argument("Random::Range: bounds must be finite");
    }
    if (min == max) {
        return min;
    }
    const float v = Value();
    // Weighted sum instead of min + (max - min) * v: no overflow for the widest ranges, and the
    // ends come out exactly at v = 0 and v = 1. Rounding can still step just outside; clamp.
    const float result = min * (1.0f - v) + max * v;
    const float low = min < max ? min : max;
    const float high = min < max ? max : min;
    return result < low ? low : (result > high ? high : result);
}

int Random::Range(int min, int max) {
    if (min == max) {
        return min;
    }
    const int64_t difference = static_cast<int64_t>(max) - static_cast<int64_t>(min);
    const auto count = static_cast<uint64_t>(difference < 0 ? -difference : difference);
    // Reject the top partial block of the 2^32 raw values so every residue is equally likely.
    constexpr uint64_t kRawCount = 1ULL << 32U;
    const uint64_t limit = kRawCount - kRawCount % count;
    uint64_t raw = NextUInt32();
    while (raw >= limit) {
        raw = NextUInt32();
    }
    const auto offset = static_cast<int64_t>(raw % count);
    return static_cast<int>(difference > 0 ? min + offset : min - offset);
}

bool Random::Chance(float probability) {
    if (std::isnan(probability)) {
        throw std::invalid_argument("Random::Chance: probability is NaN");
    }
    if (probability <= 0.0f) {
        return false;
    }
    if (probability >= 1.0f) {
        return true;
    }
    // u / 2^24 is uniform in [0, 1); scaling by a power of two keeps the comparison exact.
    return static_cast<float>(NextUInt32() >> 8U) < probability * 16777216.0f;
}

// The shapes below use rejection from the enclosing cube: only exact arithmetic and sqrt, so the
// points are bit-identical on every platform, unlike polar methods built on sin and cos. Each draw
// is its own statement because C++ leaves the order of function arguments open.

Vector3 Random::CubePoint() {
    const float x = Signed();
    const float y = Signed();
    const float z = Signed();
    return {x, y, z};
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const float x = Signed();
        const float y = Signed();
        const Vector2 p(x, y);
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p = CubePoint();
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const Vector3 p = CubePoint();
        const float lengthSquared = glm::dot(p, p);
        // Points very near the centre are dropped: their direction is dominated by rounding.
        if (lengthSquared <= 1.0f && lengthSquared > 1e-4f) {
            return p / std::sqrt(lengthSquared);
        }
    }
}

Quaternion Random::Rotation() {
    // A uniform direction in 4D is a uniform unit quaternion, hence a uniform rotation.
    for (;;) {
        const float w = Signed();
        const float x = Signed();
        const float y = Signed();
        const float z = Signed();
        const float lengthSquared = w * w + x * x + y * y + z * z;
        if (lengthSquared <= 1.0f && lengthSquared > 1e-4f) {
            const float length = std::sqrt(lengthSquared);
            return Quaternion(w / length, x / length, y / length, z / length);
        }
    }
}

} // namespace pulley
