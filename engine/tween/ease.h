// Eases: the curves that map a tween's normalised time to its normalised progress.
//
// Every ease maps 0 to 0 and 1 to 1; between them Back and Elastic leave 0..1 (overshoot) and
// Bounce touches 1 several times. "In" eases start slowly, "Out" eases end slowly, "InOut" eases
// do both: InOutX(t) is InX(2t) / 2 on the first half and 1 - InX(2 - 2t) / 2 on the second.
#pragma once

#include <array>
#include <string_view>

namespace pulley {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease of every tween that names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// The Back eases' usual overshoot: OutBack then peaks 10 % past the end value.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Shape parameters of the eases that have any; the others ignore them.
struct EaseParameters {
    /// Back eases: how far they pull back or overshoot (0 = no overshoot). InOutBack scales it by
    /// 1.525 so that its overshoot stays 10 % with the default.
    float overshoot = kDefaultOvershoot;
    /// Elastic eases: the height of the oscillation in units of the change; values below 1 count
    /// as 1.
    float amplitude = 1.0f;
    /// Elastic eases: the oscillation's period in normalised time. Must be > 0.
    float period = 0.3f;
};

/// The eased progress at normalised time t. t outside 0..1 is clamped. Throws
/// std::invalid_argument when t is NaN, or for an Elastic ease whose period is not > 0.
float EvaluateEase(Ease ease, float t, const EaseParameters& parameters = {});

/// Names for content ("OutBack"), in declaration order.
constexpr std::array<std::string_view, 31> EnumNames(Ease) {
    return {"Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
            "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
            "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
            "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
            "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
            "InOutBounce"};
}

/// The ease's name ("OutBack").
std::string_view EaseName(Ease ease);

} // namespace pulley
