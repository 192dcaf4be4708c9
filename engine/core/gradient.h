// Gradient: a colour over a normalised 0..1 parameter, authored as separate colour and alpha keys.
//
// Colour (rgb) and alpha are keyed independently so an artist can fade something out without
// re-keying its hue. Key times are usually in 0..1 but any finite time is accepted.
#pragma once

#include "engine/core/types.h"

#include <vector>

namespace pulley {

/// A colour at a time; only the rgb channels of `color` are used.
struct GradientColorKey {
    Color color{1.0f};
    float time = 0;
};

/// An opacity (0..1) at a time.
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

/// How a gradient fills the space between keys.
enum class GradientMode {
    /// Linear interpolation between the keys either side.
    Blend,
    /// Steps: the value of the next key at or after the time.
    Fixed,
};

class Gradient {
public:
    /// A gradient without keys: opaque white everywhere, in Blend mode.
    Gradient() = default;

    /// Same as default construction followed by SetKeys and SetMode.
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    /// Replaces both key lists. Each is sorted by time; keys with equal times keep their order.
    /// Throws std::invalid_argument (leaving the gradient unchanged) when a time, colour channel or
    /// alpha is not finite.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    /// The colour keys, sorted by time.
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }

    /// The alpha keys, sorted by time.
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }

    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

    /// The colour at time t: rgb from the colour keys and alpha from the alpha keys, each on its
    /// own. Blend interpolates linearly between the keys around t and holds the first key's value
    /// before it and the last key's after it (where keys share a time, the last of them applies
    /// at that time). Fixed takes the first key whose time is >= t, or the last key past every
    /// key. Without colour keys rgb is white; without alpha keys alpha is 1. Throws
    /// std::invalid_argument when t is NaN.
    Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};

} // namespace pulley
