/*
 * Computes a colour at a given time from two independent key lists, one for rgb and one for alpha.
 * SetKeys checks and sorts the keys, and Evaluate relies on that order when it runs Sample once
 * per list and joins the results. The mode applies to both lists.
 */
#include "engine/core/gradient.h"

#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace pulley {

namespace {

// Infinite times are refused too, as the distance between two keys must be a usable divisor in
// Sample.
void CheckTime(float time) {
    // A NaN time would also break the ordering that sorting and searching rely on.
    if (!std::isfinite(time)) {
        throw std::invalid_argument("Gradient: key time must be finite, got " +
                                    std::to_string(time));
    }
}

// Only rgb is taken from a colour key; the alpha of the result comes from the alpha keys.
Vector3 Rgb(const GradientColorKey& key) {
    return Vector3(key.color);
}

float Alpha(const GradientAlphaKey& key) {
    return key.alpha;
}

// One channel group (rgb or alpha) of a gradient; keys are sorted by time and not empty.
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
    const auto byTime = [](float time, const Key& key) { return time < key.time; };
    if (mode == GradientMode::Fixed) {
        // First key with time >= t.
        auto at = std::partition_point(keys.begin(), keys.end(),
                                       [t](const Key& key) { return key.time < t; });
        // With keys at 0.25 and 0.75, a t of 0.5 gives the key at 0.75, and 0.9 lies past the end
        // and gives the last key.
        return get(at == keys.end() ? keys.back() : *at);
    }
    if (t < keys.front().time) {
        return get(keys.front());
    }
    // Together with the check above, this guarantees a key on both sides of t. Equality must be
    // caught here, because upper_bound would return the end for it.
    if (t >= keys.back().time) {
        return get(keys.back());
    }
    // With keys at 0.2 and 0.6, a t of 0.3 gives s = 0.1 / 0.4 = 0.25. Keys sharing a time form a
    // hard step: just before it the blend heads for the first of them, and at it the last one
    // applies.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, byTime);
    const Key& k0 = *(next - 1);
    const Key& k1 = *next;
    const float span = k1.time - k0.time;
    const float s = span > 0.0f ? (t - k0.time) / span : 1.0f;
    return LerpUnclamped(get(k0), get(k1), s);
}

} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : _mode(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    // Both lists are checked before either member is assigned, so a rejected key leaves the
    // gradient as it was.
    for (const GradientColorKey& key : colorKeys) {
        CheckTime(key.time);
        const Vector3 rgb = Rgb(key);
        if (!std::isfinite(rgb.r) || !std::isfinite(rgb.g) || !std::isfinite(rgb.b)) {
            throw std::invalid_argument("Gradient: colour key at time " + std::to_string(key.time) +
                                        " is not finite");
        }
    }
    for (const GradientAlphaKey& key : alphaKeys) {
        CheckTime(key.time);
        if (!std::isfinite(key.alpha)) {
            throw std::invalid_argument("Gradient: alpha key at time " + std::to_string(key.time) +
                                        " is not finite");
        }
    }
    const auto earlier = [](const auto& a, const auto& b) { return a.time < b.time; };
    // The sort is stable because the given order of keys with equal times decides which side of a
    // step each one colours.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), earlier);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), earlier);
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    // NaN fails every comparison, so it would pass both end checks in Sample and lead to a read
    // past the last key. Infinities are accepted and give an end key.
    if (std::isnan(t)) {
        throw std::invalid_argument("Gradient::Evaluate: time is NaN");
    }
    // An empty colour list means white and an empty alpha list means opaque, which also keeps
    // Sample from seeing an empty list.
    const Vector3 rgb = _colorKeys.empty() ? Vector3(1.0f) : Sample(_colorKeys, t, _mode, Rgb);
    const float alpha = _alphaKeys.empty() ? 1.0f : Sample(_alphaKeys, t, _mode, Alpha);
    return Color(rgb, alpha);
}

} // namespace pulley
