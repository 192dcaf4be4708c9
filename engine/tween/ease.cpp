/*
 * Maps progress to an eased value, either linearly or along one of thirty curves made of ten
 * families in three shapes. EvaluateEase clamps the input, splits the enum value into family and
 * shape and pins the ends. Evaluate then builds the Out and InOut shapes by mirroring the family's
 * In formula. The curve arithmetic runs in double and is narrowed to float on return.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

constexpr double kPi = std::numbers::pi;
// Scale of InOutBack's overshoot so that its two halves together overshoot like OutBack.
constexpr double kInOutBackScale = 1.525;

// The three families' "In" forms; Out and InOut are derived from them (see the header).
enum class Family { Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
// The order is part of the decoding in EvaluateEase, where the remainder of a division by 3 is
// cast to this type; the same holds for Family and the quotient.
enum class Shape { In, Out, InOut };

double OutBounce(double t) {
    // Four parabolic arcs of decreasing height; 7.5625 = 2.75^2 makes the first reach 1 at 1/2.75.
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) {
        return n * t * t;
    }
    if (t < 2.0 / d) {
        // Centres t on the arc between 1/2.75 and 2/2.75. Its lowest point is 0.75, and at either
        // edge 7.5625 * (0.5/2.75)^2 adds 0.25 to reach 1.
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double In(Family family, double t, double overshoot, const EaseParameters& p) {
    switch (family) {
    case Family::Sine:
        return 1.0 - std::cos(t * kPi / 2.0);
    case Family::Quad:
        return t * t;
    case Family::Cubic:
        return t * t * t;
    case Family::Quart:
        return t * t * t * t;
    case Family::Quint:
        return t * t * t * t * t;
    case Family::Expo:
        // The exponential never reaches 0 on its own; the ends are pinned.
        return t <= 0.0 ? 0.0 : (t >= 1.0 ? 1.0 : std::pow(2.0, 10.0 * (t - 1.0)));
    case Family::Circ:
        return 1.0 - std::sqrt(1.0 - t * t);
    case Family::Back:
        // Negative while t is below overshoot / (overshoot + 1): with overshoot 1, t = 0.25 gives
        // -0.03125.
        return t * t * ((overshoot + 1.0) * t - overshoot);
    case Family::Elastic: {
        if (t <= 0.0) {
            return 0.0;
        }
        if (t >= 1.0) {
            return 1.0;
        }
        const double period = p.period;
        double amplitude = p.amplitude;
        double shift;
        // An amplitude below 1 would push the asin argument above 1 and yield NaN. A quarter
        // period is what the other branch gives at amplitude 1.
        if (amplitude < 1.0) {
            amplitude = 1.0;
            shift = period / 4.0;
        } else {
            // This shift makes the sine equal -1/amplitude at t = 1, so the curve arrives at
            // exactly 1 apart from rounding.
            shift = period / (2.0 * kPi) * std::asin(1.0 / amplitude);
        }
        const double u = t - 1.0;
        return -(amplitude * std::pow(2.0, 10.0 * u) * std::sin((u - shift) * 2.0 * kPi / period));
    }
    case Family::Bounce:
        // Bounce is written in its Out form, so In is the mirror here, and Evaluate's Out mirrors
        // it back.
        return 1.0 - OutBounce(1.0 - t);
    }
    return t;
}

double Evaluate(Family family, Shape shape, double t, const EaseParameters& p) {
    const double overshoot =
        shape == Shape::InOut ? p.overshoot * kInOutBackScale : static_cast<double>(p.overshoot);
    switch (shape) {
    case Shape::In:
        return In(family, t, overshoot, p);
    case Shape::Out:
        return 1.0 - In(family, 1.0 - t, overshoot, p);
    case Shape::InOut:
        // For Quad, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; the halves meet at 0.5.
        return t < 0.5 ? In(family, 2.0 * t, overshoot, p) / 2.0
                       : 1.0 - In(family, 2.0 - 2.0 * t, overshoot, p) / 2.0;
    }
    return t;
}

} // namespace

float EvaluateEase(Ease ease, float t, const EaseParameters& parameters) {
    if (std::isnan(t)) {
        throw std::invalid_argument("EvaluateEase: t is NaN");
    }
    const double c = t < 0.0f ? 0.0 : (t > 1.0f ? 1.0 : static_cast<double>(t));
    if (ease == Ease::Linear) {
        return static_cast<float>(c);
    }
    const int index = static_cast<int>(ease) - 1;
    if (index < 0 || index >= 30) {
        throw std::invalid_argument("EvaluateEase: unknown ease " +
                                    std::to_string(static_cast<int>(ease)));
    }
    // Enum value 6 gives index 5, hence family 1 (Quad) and shape 2 (InOut).
    const auto family = static_cast<Family>(index / 3);
    const auto shape = static_cast<Shape>(index % 3);
    // Checked before the ends are pinned, so a bad period throws even at t = 0 or 1.
    if (family == Family::Elastic && !(parameters.period > 0.0f)) {
        throw std::invalid_argument("EvaluateEase: an elastic ease needs a period > 0");
    }
    // Pinned ends: rounding in the formulas must not move a tween off its exact end values.
    if (c == 0.0) {
        return 0.0f;
    }
    if (c == 1.0) {
        return 1.0f;
    }
    return static_cast<float>(Evaluate(family, shape, c, parameters));
}

std::string_view EaseName(Ease ease) {
    const auto names = EnumNames(ease);
    const auto index = static_cast<std::size_t>(ease);
    // A negative enum value becomes a huge index in the cast and also ends up as "?".
    return index < names.size() ? names[index] : std::string_view("?");
}

} // namespace pulley
