#include "engine/core/gradient.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

void ExpectColorNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << "r";
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << "g";
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << "b";
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << "a";
}

struct Sample {
    float t;
    Color expected;
};

void ExpectSamples(const Gradient& gradient, const std::vector<Sample>& samples) {
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.t);
        ExpectColorNear(gradient.Evaluate(sample.t), sample.expected);
    }
}

TEST(Gradient, WithoutKeysIsOpaqueWhite) {
    const Gradient gradient;
    EXPECT_EQ(gradient.Mode(), GradientMode::Blend);
    ExpectColorNear(gradient.Evaluate(0.5f), {1, 1, 1, 1});
    // Missing alpha keys alone still give alpha 1; the colour keys' own alpha is ignored.
    const Gradient colourOnly({{Color(0.2f, 0.4f, 0.6f, 0.1f), 0.5f}}, {});
    ExpectColorNear(colourOnly.Evaluate(0.0f), {0.2f, 0.4f, 0.6f, 1});
    // Missing colour keys give white rgb.
    const Gradient alphaOnly({}, {{0.25f, 0.5f}}, GradientMode::Fixed);
    ExpectColorNear(alphaOnly.Evaluate(0.9f), {1, 1, 1, 0.25f});
}

TEST(Gradient, OneKeyHoldsEverywhereInBothModes) {
    for (GradientMode mode : {GradientMode::Blend, GradientMode::Fixed}) {
        const Gradient gradient({{kRed, 0.3f}}, {{0.5f, 0.8f}}, mode);
        ExpectSamples(gradient, {{-1, {1, 0, 0, 0.5f}},
                                 {0.3f, {1, 0, 0, 0.5f}},
                                 {0.5f, {1, 0, 0, 0.5f}},
                                 {2, {1, 0, 0, 0.5f}}});
    }
}

TEST(Gradient, BlendInterpolatesColourAndAlphaIndependently) {
    // Colour red at 0 to blue at 1; alpha 1 at 0.2 to 0 at 0.6 on its own time line.
    const Gradient gradient({{kRed, 0}, {kBlue, 1}}, {{1, 0.2f}, {0, 0.6f}});
    ExpectSamples(gradient, {
                                // rgb 0.1 of the way; alpha before its first key: 1.
                                {0.1f, {0.9f, 0, 0.1f, 1}},
                                // rgb 0.3 of the way; alpha (0.3 - 0.2) / 0.4 = a quarter of
                                // the way from 1 to 0.
                                {0.3f, {0.7f, 0, 0.3f, 0.75f}},
                                // alpha exactly at its last key.
                                {0.6f, {0.4f, 0, 0.6f, 0}},
                                {0.8f, {0.2f, 0, 0.8f, 0}},
                            });
}

TEST(Gradient, BlendClampsOutsideTheKeys) {
    const Gradient gradient({{kRed, 0.25f}, {kGreen, 0.75f}}, {{0.2f, 0.4f}, {0.6f, 0.5f}});
    ExpectSamples(gradient, {
                                {-5, {1, 0, 0, 0.2f}},
                                {0, {1, 0, 0, 0.2f}},
                                {0.25f, {1, 0, 0, 0.2f}},
                                // Half way in rgb (0.5 - 0.25) / 0.5; alpha clamped to 0.6.
                                {0.5f, {0.5f, 0.5f, 0, 0.6f}},
                                {1, {0, 1, 0, 0.6f}},
                                {40, {0, 1, 0, 0.6f}},
                            });
}

TEST(Gradient, BlendAtAKeyGivesThatKey) {
    // Three colour keys: exactly at the middle one the colour is green, not a mix.
    const Gradient gradient({{kRed, 0}, {kGreen, 0.5f}, {kBlue, 1}}, {{0, 0}, {1, 1}});
    ExpectSamples(gradient, {
                                {0.5f, {0, 1, 0, 0.5f}},
                                // 0.5 of the way from green to blue; alpha 0.75.
                                {0.75f, {0, 0.5f, 0.5f, 0.75f}},
                                {1, {0, 0, 1, 1}},
                            });
}

TEST(Gradient, FixedTakesTheNextKeyAtOrAfterT) {
    Gradient gradient({{kRed, 0.2f}, {kGreen, 0.5f}, {kBlue, 0.8f}}, {{0.1f, 0.4f}, {0.9f, 0.6f}});
    gradient.SetMode(GradientMode::Fixed);
    EXPECT_EQ(gradient.Mode(), GradientMode::Fixed);
    ExpectSamples(gradient, {
                                {-1, {1, 0, 0, 0.1f}},    // before every key: the first
                                {0.2f, {1, 0, 0, 0.1f}},  // exactly at a key: that key
                                {0.3f, {0, 1, 0, 0.1f}},  // next colour key is green at 0.5
                                {0.4f, {0, 1, 0, 0.1f}},  // alpha key exactly at 0.4
                                {0.5f, {0, 1, 0, 0.9f}},  // next alpha key is 0.9 at 0.6
                                {0.51f, {0, 0, 1, 0.9f}}, // next colour key is blue at 0.8
                                {0.7f, {0, 0, 1, 0.9f}},  // past every alpha key: the last
                                {0.95f, {0, 0, 1, 0.9f}}, // past every key: the last
                            });
}

TEST(Gradient, SetKeysSortsByTime) {
    Gradient gradient;
    gradient.SetKeys({{kBlue, 1}, {kRed, 0}, {kGreen, 0.5f}}, {{0.3f, 0.9f}, {0.7f, 0.1f}});
    ASSERT_EQ(gradient.ColorKeys().size(), 3u);
    EXPECT_EQ(gradient.ColorKeys()[0].time, 0.0f);
    EXPECT_EQ(gradient.ColorKeys()[1].time, 0.5f);
    EXPECT_EQ(gradient.ColorKeys()[2].time, 1.0f);
    ASSERT_EQ(gradient.AlphaKeys().size(), 2u);
    EXPECT_EQ(gradient.AlphaKeys()[0].alpha, 0.7f);
    EXPECT_EQ(gradient.AlphaKeys()[1].alpha, 0.3f);
    // Sorted order drives evaluation: red -> green in the first half; alpha 0.7 -> 0.3 over
    // 0.1 .. 0.9, so at 0.25: 0.7 - 0.4 * (0.15 / 0.8) = 0.625.
    ExpectColorNear(gradient.Evaluate(0.25f), {0.5f, 0.5f, 0, 0.625f});
}

TEST(Gradient, RejectsBadTimes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    Gradient gradient({{kRed, 0}}, {{0.5f, 0}});
    EXPECT_THROW(gradient.SetKeys({{kRed, nan}}, {}), std::invalid_argument);
    EXPECT_THROW(gradient.SetKeys({}, {{1, infinity}}), std::invalid_argument);
    EXPECT_THROW(gradient.SetKeys({{Color(nan, 0, 0, 1), 0}}, {}), std::invalid_argument);
    // A rejected SetKeys leaves the gradient as it was.
    ExpectColorNear(gradient.Evaluate(0.5f), {1, 0, 0, 0.5f});
    EXPECT_THROW(gradient.Evaluate(nan), std::invalid_argument);
}

} // namespace
} // namespace pulley
