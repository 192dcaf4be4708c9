/*
 * Keeps keyframes sorted by time and blends neighbouring ones with cubic Hermite weights. The
 * constructor and AddKey both check keys and keep the order, which Evaluate needs for its binary
 * search. The three factories check the span, then build two keys that pass through the
 * constructor, so infinite times or values are still rejected there.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace pulley {

namespace {

void CheckKey(const Keyframe& key) {
    // A NaN time would also break the ordering that sorting and searching rely on.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
        throw std::invalid_argument("AnimationCurve: key time and value must be finite (time " +
                                    std::to_string(key.time) + ", value " +
                                    std::to_string(key.value) + ")");
    }
    // Infinity passes here because Evaluate reads an infinite tangent as a step.
    if (std::isnan(key.inTangent) || std::isnan(key.outTangent)) {
        throw std::invalid_argument("AnimationCurve: key tangent is NaN at time " +
                                    std::to_string(key.time));
    }
}

bool EarlierThan(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

void CheckSpan(float t0, float t1) {
    // Negated so that a NaN time fails too; equal times pass.
    if (!(t1 >= t0)) {
        throw std::invalid_argument("AnimationCurve: end time " + std::to_string(t1) +
                                    " is before start time " + std::to_string(t0));
    }
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys)
    : _keys(std::move(keys)) {
    for (const Keyframe& key : _keys) {
        CheckKey(key);
    }
    std::stable_sort(_keys.begin(), _keys.end(), EarlierThan);
}

std::size_t AnimationCurve::AddKey(const Keyframe& key) {
    CheckKey(key);
    // With times 0, 1, 1, 2 a new key at 1 gets index 3, so the order holds without another sort.
    const auto index = static_cast<std::size_t>(
        std::upper_bound(_keys.begin(), _keys.end(), key, EarlierThan) - _keys.begin());
    _keys.insert(_keys.begin() + static_cast<std::ptrdiff_t>(index), key);
    return index;
}

float AnimationCurve::Evaluate(float t) const {
    // NaN would slip past both range tests below and make the search return end(), which must not
    // be dereferenced.
    if (std::isnan(t)) {
        throw std::invalid_argument("AnimationCurve::Evaluate: time is NaN");
    }
    if (_keys.empty()) {
        return 0.0f;
    }
    if (t < _keys.front().time) {
        return _keys.front().value;
    }
    if (t >= _keys.back().time) {
        return _keys.back().value;
    }
    // k1 is the first key after t, so k0.time <= t < k1.time; at a repeated time the last of the
    // repeated keys starts the segment.
    const auto next =
        std::upper_bound(_keys.begin(), _keys.end(), t,
                         [](float time, const Keyframe& key) { return time < key.time; });
    // The range tests above rule out begin() and end(), so both neighbours exist.
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;

    // Tested before the blend, where an infinite slope times a zero weight would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) {
        return k1.value;
    }
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Slopes are per time unit, so dt scales them to the 0..1 range of s.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    CheckSpan(t0, t1);
    return AnimationCurve({Keyframe{t0, value, 0.0f, 0.0f}, Keyframe{t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    CheckSpan(t0, t1);
    const float slope = t1 > t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    CheckSpan(t0, t1);
    // Zero slopes leave only the h00 and h01 terms: from (0, 0) to (2, 10), t = 0.5 gives s =
    // 0.25, h01 = 0.15625 and the value 1.5625.
    return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

} // namespace pulley
