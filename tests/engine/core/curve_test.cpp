#include "engine/core/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::vector<float> Times(const AnimationCurve& curve) {
    std::vector<float> times;
    for (const Keyframe& key : curve.Keys()) {
        times.push_back(key.time);
    }
    return times;
}

std::vector<float> Values(const AnimationCurve& curve) {
    std::vector<float> values;
    for (const Keyframe& key : curve.Keys()) {
        values.push_back(key.value);
    }
    return values;
}

TEST(AnimationCurve, EmptyCurveIsZeroAndOneKeyIsConstant) {
    const AnimationCurve empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Length(), 0u);
    EXPECT_EQ(empty.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(empty.Evaluate(12.0f), 0.0f);

    const AnimationCurve single({Keyframe{2.0f, 7.5f, 3.0f, -4.0f}});
    EXPECT_FALSE(single.Empty());
    EXPECT_EQ(single.Length(), 1u);
    for (float t : {-100.0f, 1.9f, 2.0f, 2.1f, 100.0f}) {
        EXPECT_EQ(single.Evaluate(t), 7.5f) << t;
    }
}

TEST(AnimationCurve, EvaluatesTheHermiteSegment) {
    // Basis at s: h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2.
    // s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875.
    // s = 0.5:  h00 = 0.5,     h10 = 0.125,    h01 = 0.5,     h11 = -0.125.
    // s = 0.75: h00 = 0.15625, h10 = 0.046875,  h01 = 0.84375, h11 = -0.140625.
    struct Case {
        Keyframe k0, k1;
        float t, expected;
    };
    const std::vector<Case> cases = {
        // dt = 2, out 1, in 0, s = 0.5: 0.125 * 2 * 1 + 0.5 * 4 = 2.25.
        {{0, 0, 0, 1}, {2, 4, 0, 0}, 1.0f, 2.25f},
        // dt = 2, out 1, in -2, s = 0.25: 0.140625 * 2 + 0.15625 * 4 + (-0.046875) * 2 * -2
        //   = 0.28125 + 0.625 + 0.1875 = 1.09375.
        {{0, 0, 0, 1}, {2, 4, -2, 0}, 0.5f, 1.09375f},
        // Same keys, s = 0.5: 0.25 + 2 + (-0.125) * 2 * -2 = 2.75.
        {{0, 0, 0, 1}, {2, 4, -2, 0}, 1.0f, 2.75f},
        // Offset segment 4..8 (dt = 4), values 2 -> -2, out 3, in 1, t = 7 gives s = 0.75:
        //   0.15625 * 2 + 0.046875 * 4 * 3 + 0.84375 * -2 + (-0.140625) * 4 * 1
        //   = 0.3125 + 0.5625 - 1.6875 - 0.5625 = -1.375.
        {{4, 2, 0, 3}, {8, -2, 1, 0}, 7.0f, -1.375f},
        // Flat tangents: the smooth-step shape, 10 * h01(0.25) = 1.5625.
        {{0, 0, 0, 0}, {1, 10, 0, 0}, 0.25f, 1.5625f},
    };
    for (const Case& c : cases) {
        const AnimationCurve curve({c.k0, c.k1});
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << c.t;
        // The segment passes through both keys.
        EXPECT_NEAR(curve.Evaluate(c.k0.time), c.k0.value, 1e-6f);
        EXPECT_NEAR(curve.Evaluate(c.k1.time), c.k1.value, 1e-6f);
    }
}

TEST(AnimationCurve, PicksTheSegmentAroundT) {
    // Three flat-tangent keys: each segment is a smooth step between its two values.
    const AnimationCurve curve({{0, 0}, {1, 10}, {3, 6}});
    // First segment at s = 0.5: 5. Second segment (dt = 2) at t = 2.5, s = 0.75:
    // 10 * h00 + 6 * h01 = 1.5625 + 5.0625 = 6.625.
    EXPECT_NEAR(curve.Evaluate(0.5f), 5.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 10.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(2.5f), 6.625f, 1e-5f);
}

TEST(AnimationCurve, ClampsOutsideTheKeys) {
    // Steep tangents would overshoot if the ends were extrapolated.
    const AnimationCurve curve({{1, 3, 50, 50}, {2, 5, -50, -50}});
    EXPECT_EQ(curve.Evaluate(0.0f), 3.0f);
    EXPECT_EQ(curve.Evaluate(-1e9f), 3.0f);
    EXPECT_EQ(curve.Evaluate(2.5f), 5.0f);
    EXPECT_EQ(curve.Evaluate(1e9f), 5.0f);
    EXPECT_EQ(curve.Evaluate(kInfinity), 5.0f);
    EXPECT_EQ(curve.Evaluate(-kInfinity), 3.0f);
}

TEST(AnimationCurve, InfiniteTangentMakesASteppedSegment) {
    struct Case {
        float outTangent, inTangent;
    };
    for (const Case& c : std::vector<Case>{{kInfinity, 0}, {0, kInfinity}, {-kInfinity, 1}}) {
        const AnimationCurve curve({{0, 1, 0, c.outTangent}, {2, 9, c.inTangent, 0}, {3, 4}});
        for (float t : {0.0f, 0.5f, 1.0f, 1.999f}) {
            EXPECT_EQ(curve.Evaluate(t), 1.0f) << t;
        }
        // The step lands on the next key's value at its time; the following segment is smooth:
        // flat 9 -> 4 at s = 0.5 is 6.5.
        EXPECT_EQ(curve.Evaluate(2.0f), 9.0f);
        EXPECT_NEAR(curve.Evaluate(2.5f), 6.5f, 1e-5f);
    }
}

TEST(AnimationCurve, KeysAtTheSameTimeMakeAJump) {
    const AnimationCurve curve({{0, 0}, {1, 3}, {1, 8}, {2, 8}});
    // Approaching t = 1 from below follows the 0 -> 3 segment; at t = 1 the later key wins.
    EXPECT_NEAR(curve.Evaluate(0.9999f), 3.0f, 1e-3f);
    EXPECT_EQ(curve.Evaluate(1.0f), 8.0f);
    EXPECT_EQ(curve.Evaluate(1.5f), 8.0f);
}

TEST(AnimationCurve, SortsKeysOnConstructionAndKeepsTies) {
    const AnimationCurve curve({{2, 20}, {0, 0}, {1, 5}, {-1, -10}, {1, 7}});
    EXPECT_EQ(Times(curve), (std::vector<float>{-1, 0, 1, 1, 2}));
    EXPECT_EQ(Values(curve), (std::vector<float>{-10, 0, 5, 7, 20}));
    // Evaluation uses the sorted order: halfway between (-1, -10) and (0, 0) with flat tangents.
    EXPECT_NEAR(curve.Evaluate(-0.5f), -5.0f, 1e-5f);
}

TEST(AnimationCurve, AddKeyKeepsTheOrder) {
    AnimationCurve curve({{0, 0}, {2, 2}});
    EXPECT_EQ(curve.AddKey({1, 1}), 1u);
    EXPECT_EQ(curve.AddKey({5, 5}), 3u);
    EXPECT_EQ(curve.AddKey({-1, -1}), 0u);
    // A key at an existing time goes after the keys already there.
    EXPECT_EQ(curve.AddKey({1, 9}), 3u);
    EXPECT_EQ(Times(curve), (std::vector<float>{-1, 0, 1, 1, 2, 5}));
    EXPECT_EQ(Values(curve), (std::vector<float>{-1, 0, 1, 9, 2, 5}));
    EXPECT_EQ(curve.Length(), 6u);

    AnimationCurve empty;
    EXPECT_EQ(empty.AddKey({3, 4}), 0u);
    EXPECT_EQ(empty.Evaluate(0.0f), 4.0f);
}

TEST(AnimationCurve, LinearIsAStraightLine) {
    // From (0, 1) to (4, 9): slope 2, so the value is 1 + 2t.
    const AnimationCurve line = AnimationCurve::Linear(0, 1, 4, 9);
    ASSERT_EQ(line.Length(), 2u);
    EXPECT_EQ(line.Keys()[0].outTangent, 2.0f);
    EXPECT_EQ(line.Keys()[1].inTangent, 2.0f);
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) * 0.1f;
        EXPECT_NEAR(line.Evaluate(t), 1.0f + 2.0f * t, 1e-5f) << t;
    }
    EXPECT_EQ(line.Evaluate(-1.0f), 1.0f);
    EXPECT_EQ(line.Evaluate(5.0f), 9.0f);

    // Falling line from (2, 10) to (7, 0): 10 - 2 * (t - 2).
    const AnimationCurve falling = AnimationCurve::Linear(2, 10, 7, 0);
    EXPECT_NEAR(falling.Evaluate(3.0f), 8.0f, 1e-5f);
    EXPECT_NEAR(falling.Evaluate(6.5f), 1.0f, 1e-5f);

    // No duration: a jump from v0 to v1 at t0.
    const AnimationCurve jump = AnimationCurve::Linear(1, 2, 1, 5);
    EXPECT_EQ(jump.Evaluate(0.5f), 2.0f);
    EXPECT_EQ(jump.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, ConstantAndEaseInOutHelpers) {
    const AnimationCurve constant = AnimationCurve::Constant(0, 5, 3);
    for (float t : {-1.0f, 0.0f, 2.5f, 5.0f, 9.0f}) {
        EXPECT_EQ(constant.Evaluate(t), 3.0f) << t;
    }
    // Flat tangents from (1, 0) to (3, 10): at t = 1.5, s = 0.25, 10 * h01 = 1.5625; the middle
    // is half way.
    const AnimationCurve ease = AnimationCurve::EaseInOut(1, 0, 3, 10);
    EXPECT_NEAR(ease.Evaluate(1.5f), 1.5625f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(2.0f), 5.0f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(2.5f), 8.4375f, 1e-5f);
}

TEST(AnimationCurve, RejectsBadKeysAndTimes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(AnimationCurve({{nan, 0}}), std::invalid_argument);
    EXPECT_THROW(AnimationCurve({{0, 0}, {kInfinity, 1}}), std::invalid_argument);
    EXPECT_THROW(AnimationCurve({{0, nan}}), std::invalid_argument);
    EXPECT_THROW(AnimationCurve({{0, 0, nan, 0}}), std::invalid_argument);
    AnimationCurve curve({{0, 0}, {1, 1}});
    EXPECT_THROW(curve.AddKey({nan, 1}), std::invalid_argument);
    EXPECT_EQ(curve.Length(), 2u);
    EXPECT_THROW(curve.Evaluate(nan), std::invalid_argument);
    EXPECT_THROW(AnimationCurve::Linear(2, 0, 1, 1), std::invalid_argument);
    EXPECT_THROW(AnimationCurve::Constant(2, 1, 0), std::invalid_argument);
    EXPECT_THROW(AnimationCurve::EaseInOut(2, 0, 1, 1), std::invalid_argument);
}

} // namespace
} // namespace pulley
