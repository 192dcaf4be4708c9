#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace pulley {
namespace {

struct EaseCase {
    Ease ease;
    // Expected at t = 0.25, 0.5, 0.75 (the ends are 0 and 1 for every ease).
    float quarter;
    float half;
    float threeQuarters;
};

// Hand-computed from the closed forms, with In(t) the "In" ease and
// Out(t) = 1 - In(1 - t), InOut(t) = In(2t) / 2 below one half, 1 - In(2 - 2t) / 2 above:
//   Sine  In = 1 - cos(pi t / 2): cos 22.5 deg = 0.9238795, cos 45 deg = 0.7071068
//   Quad..Quint  In = t^n
//   Expo  In = 2^(10 (t - 1)): 2^-7.5 = 0.0055243, 2^-5 = 0.03125, 2^-2.5 = 0.1767767
//   Circ  In = 1 - sqrt(1 - t^2): sqrt(0.9375) = 0.9682458, sqrt(0.75) = 0.8660254,
//         sqrt(0.4375) = 0.6614378
//   Back  In = t^2 ((s + 1) t - s), s = 1.70158 (InOut: s * 1.525 = 2.5949095)
//   Elastic (amplitude 1, period 0.3, so the phase shift is 0.075):
//         In = -2^(10 (t - 1)) sin((t - 1.075) 2 pi / 0.3); at t = 0.25 the sine is
//         sin(-2.75 turns) = 1, at 0.5 sin(-1.9167 turns) = 0.5, at 0.75 sin(-1.0833) = -0.5
//   Bounce Out: arcs 7.5625 t^2 (+ 0.75 / 0.9375 after shifting t by 1.5 / 2.25 over 2.75)
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
    {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
    {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    {Ease::InQuart, 0.00390625f, 0.0625f, 0.31640625f},
    {Ease::OutQuart, 0.68359375f, 0.9375f, 0.99609375f},
    {Ease::InOutQuart, 0.03125f, 0.5f, 0.96875f},
    {Ease::InQuint, 0.0009765625f, 0.03125f, 0.2373046875f},
    {Ease::OutQuint, 0.7626953125f, 0.96875f, 0.9990234375f},
    {Ease::InOutQuint, 0.015625f, 0.5f, 0.984375f},
    {Ease::InExpo, 0.0055243f, 0.03125f, 0.1767767f},
    {Ease::OutExpo, 0.8232233f, 0.96875f, 0.9944757f},
    {Ease::InOutExpo, 0.015625f, 0.5f, 0.984375f},
    {Ease::InCirc, 0.0317542f, 0.1339746f, 0.3385622f},
    {Ease::OutCirc, 0.6614378f, 0.8660254f, 0.9682458f},
    {Ease::InOutCirc, 0.0669873f, 0.5f, 0.9330127f},
    {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
    {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
    {Ease::InOutBack, -0.0996818f, 0.5f, 1.0996818f},
    {Ease::InElastic, -0.0055243f, -0.015625f, 0.0883883f},
    {Ease::OutElastic, 0.9116117f, 1.015625f, 1.0055243f},
    {Ease::InOutElastic, -0.0078125f, 0.5f, 1.0078125f},
    {Ease::InBounce, 0.02734375f, 0.234375f, 0.52734375f},
    {Ease::OutBounce, 0.47265625f, 0.765625f, 0.97265625f},
    {Ease::InOutBounce, 0.1171875f, 0.5f, 0.8828125f},
};

TEST(Ease, EveryEaseMatchesItsClosedFormAtTheQuarters) {
    for (const EaseCase& c : kCases) {
        const std::string name(EaseName(c.ease));
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f) << name << " must start at 0";
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.quarter, 2e-6f) << name << " at 0.25";
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.half, 2e-6f) << name << " at 0.5";
        EXPECT_NEAR(EvaluateEase(c.ease, 0.75f), c.threeQuarters, 2e-6f) << name << " at 0.75";
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f) << name << " must end at 1";
    }
}

TEST(Ease, TheTableCoversEveryEase) {
    EXPECT_EQ(std::size(kCases), EnumNames(Ease::Linear).size());
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(kCases[i].ease), i);
    }
}

TEST(Ease, OutBackPeaksTenPercentPastTheEndWithTheDefaultOvershoot) {
    // 1.70158 is the overshoot whose peak is 1.1. With overshoot s the peak of
    // 1 + u^2 ((s + 1) u + s), u = t - 1, lies at u = -2s / (3 (s + 1)); for s = 3 that is
    // u = -0.5, where the value is 1 + 0.25 * (4 * -0.5 + 3) = 1.25.
    float peak = 0.0f;
    for (int i = 0; i <= 10000; ++i) {
        peak = std::max(peak, EvaluateEase(Ease::OutBack, static_cast<float>(i) / 10000.0f));
    }
    EXPECT_NEAR(peak, 1.1f, 1e-4f);
    EaseParameters strong;
    strong.overshoot = 3.0f;
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f, strong), 1.25f, 1e-6f);
    EXPECT_LT(EvaluateEase(Ease::OutBack, 0.4f, strong), 1.25f);
    EXPECT_LT(EvaluateEase(Ease::OutBack, 0.6f, strong), 1.25f);
}

TEST(Ease, OutBounceLandsOnTheEndAtEveryBounce) {
    // The arcs meet 1 at t = 1 / 2.75 and 2 / 2.75 (7.5625 * (1 / 2.75)^2 = 1, and the third arc
    // at its left end: 7.5625 * (0.25 / 2.75)^2 + 0.9375 = 1), dipping in between.
    EXPECT_NEAR(EvaluateEase(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::OutBounce, 2.0f / 2.75f), 1.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::OutBounce, 1.5f / 2.75f), 0.75f, 1e-6f);
    for (int i = 0; i <= 1000; ++i) {
        EXPECT_LE(EvaluateEase(Ease::OutBounce, static_cast<float>(i) / 1000.0f), 1.0f + 1e-6f);
    }
}

TEST(Ease, ElasticParametersShapeTheOscillation) {
    // Amplitude below 1 counts as 1; a period of 0.5 with the shift 0.125 puts OutElastic at
    // t = 0.5 at 1 + 2^-5 * sin((0.5 - 0.125) * 2 pi / 0.5) = 1 + 0.03125 * sin(270 deg).
    EaseParameters parameters;
    parameters.amplitude = 0.5f;
    parameters.period = 0.5f;
    EXPECT_NEAR(EvaluateEase(Ease::OutElastic, 0.5f, parameters), 1.0f - 0.03125f, 1e-6f);
    parameters.period = 0.0f;
    EXPECT_THROW(EvaluateEase(Ease::OutElastic, 0.5f, parameters), std::invalid_argument);
}

TEST(Ease, TimesOutsideTheCycleAreClampedAndNaNIsRefused) {
    EXPECT_EQ(EvaluateEase(Ease::OutBack, -1.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(Ease::InBack, 2.0f), 1.0f);
    EXPECT_THROW(EvaluateEase(Ease::Linear, std::numeric_limits<float>::quiet_NaN()),
                 std::invalid_argument);
}

TEST(Ease, TheDefaultIsOutQuadAndNamesFollowTheDeclaration) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(EaseName(Ease::OutBack), "OutBack");
    EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
}

} // namespace
} // namespace pulley
