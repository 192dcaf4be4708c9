// AnimationCurve: a value over time authored as keyframes joined by cubic Hermite segments.
//
// Content uses curves for anything that changes over a time or a normalised 0..1 parameter
// (particle size over lifetime, easing of a tween). Times are in whatever unit the user of the
// curve chooses; tangents are value units per time unit.
#pragma once

#include <cstddef>
#include <vector>

namespace pulley {

/// One authored point of a curve. An infinite inTangent or outTangent makes the segment on that
/// side of the key a step (see AnimationCurve::Evaluate).
struct Keyframe {
    float time = 0;
    float value = 0;
    /// Slope arriving at this key, value per time unit.
    float inTangent = 0;
    /// Slope leaving this key, value per time unit.
    float outTangent = 0;
};

class AnimationCurve {
public:
    /// An empty curve; it evaluates to 0 everywhere.
    AnimationCurve() = default;

    /// A curve from keys in any order. They are sorted by time; keys with equal times keep their
    /// relative order (a pair of them makes a jump). Throws std::invalid_argument when a time or
    /// value is not finite or a tangent is NaN.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Inserts key after every existing key whose time is <= key.time and returns its index.
    /// Same contract for the key as the constructor.
    std::size_t AddKey(const Keyframe& key);

    /// The keys, sorted by time.
    const std::vector<Keyframe>& Keys() const { return _keys; }

    /// The number of keys (not the time span).
    std::size_t Length() const { return _keys.size(); }

    /// True when the curve has no keys.
    bool Empty() const { return _keys.empty(); }

    /// The curve's value at time t.
    /// Between keys k0 and k1 the value is the cubic Hermite spline through (k0.time, k0.value)
    /// and (k1.time, k1.value) with slopes k0.outTangent and k1.inTangent. If either of those is
    /// infinite the segment holds k0.value until k1.time. Before the first key the value is the
    /// first key's; at or after the last key it is the last key's. Where several keys share a
    /// time, the last of them gives the value at that time. An empty curve gives 0, a single key
    /// its value everywhere. Throws std::invalid_argument when t is NaN.
    float Evaluate(float t) const;

    /// Two keys at t0 and t1, both with `value` and flat tangents. Throws std::invalid_argument
    /// when t1 < t0.
    static AnimationCurve Constant(float t0, float t1, float value);

    /// A straight line from (t0, v0) to (t1, v1), constant outside. When t0 == t1 the tangents
    /// are flat and the curve jumps from v0 to v1 at t0. Throws std::invalid_argument when t1 < t0.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    /// An ease in and out from (t0, v0) to (t1, v1) with flat tangents at both keys. Throws
    /// std::invalid_argument when t1 < t0.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

private:
    std::vector<Keyframe> _keys;
};

} // namespace pulley
