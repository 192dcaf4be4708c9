/*
 * Checks the layered camera noise. EvaluateNoise takes a profile, a time, a gain and a seed, and
 * the tests pin down its amplitude bound, its linear response to gain and its repeatability.
 */
#include "engine/render/noise_profile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pulley {
namespace {

// In each layer the first vector is the amplitude per axis and the second the frequency. Rotation
// has two layers, so its bound must add them: 2 + 0.5, 1 + 0.5 and 0.5 + 0.
NoiseProfile Shake() {
    NoiseProfile profile;
    profile.position = {{Vector3(0.2f, 0.1f, 0.0f), Vector3(1.0f, 1.3f, 1.0f)}};
    profile.rotation = {{Vector3(2.0f, 1.0f, 0.5f), Vector3(0.7f, 0.9f, 1.1f)},
                        {Vector3(0.5f, 0.5f, 0.0f), Vector3(3.0f, 3.5f, 1.0f)}};
    return profile;
}

TEST(NoiseProfile, BoundsAreTheSumOfTheLayersAmplitudes) {
    const NoiseProfile profile = Shake();
    EXPECT_EQ(profile.PositionBound(), Vector3(0.2f, 0.1f, 0.0f));
    EXPECT_EQ(profile.RotationBound(), Vector3(2.5f, 1.5f, 0.5f));
}

TEST(NoiseProfile, GainZeroIsExactlyNoOffset) {
    for (double t : {0.0, 0.37, 12.5, 1000.25}) {
        const NoiseOffset offset = EvaluateNoise(Shake(), t, 0.0f, 3.5f);
        EXPECT_TRUE(offset.IsZero()) << "at noise time " << t;
    }
}

TEST(NoiseProfile, OffsetsStayWithinTheBoundsScaledByTheGainAndScaleLinearly) {
    const NoiseProfile profile = Shake();
    bool moved = false;
    for (int i = 0; i < 400; ++i) {
        const double t = 0.05 * i;
        const NoiseOffset one = EvaluateNoise(profile, t, 1.0f, 17.25f);
        const NoiseOffset three = EvaluateNoise(profile, t, 3.0f, 17.25f);
        for (int axis = 0; axis < 3; ++axis) {
            // At gain 3 the x offset may reach 3 * 0.2 = 0.6; the small extra term allows for
            // float rounding.
            EXPECT_LE(std::fabs(three.position[axis]),
                      3.0f * profile.PositionBound()[axis] + 1e-6f);
            EXPECT_LE(std::fabs(three.rotationDegrees[axis]),
                      3.0f * profile.RotationBound()[axis] + 1e-5f);
            EXPECT_FLOAT_EQ(three.position[axis], 3.0f * one.position[axis]);
            EXPECT_FLOAT_EQ(three.rotationDegrees[axis], 3.0f * one.rotationDegrees[axis]);
        }
        EXPECT_EQ(one.position.z, 0.0f) << "an axis without amplitude never moves";
        // Without this flag an evaluator that returned zero throughout would pass the bound and
        // scaling checks.
        moved = moved || std::fabs(one.position.x) > 0.01f;
    }
    EXPECT_TRUE(moved) << "a non-zero gain must shake";
}

TEST(NoiseProfile, TheSeedPicksAnotherStream) {
    const NoiseProfile profile = Shake();
    const NoiseOffset a = EvaluateNoise(profile, 2.3, 1.0f, 10.5f);
    const NoiseOffset b = EvaluateNoise(profile, 2.3, 1.0f, 80.5f);
    EXPECT_NE(a.rotationDegrees, b.rotationDegrees);
    // The same arguments must give exactly the same offset again, so no state may carry over
    // between calls.
    EXPECT_EQ(EvaluateNoise(profile, 2.3, 1.0f, 10.5f).rotationDegrees, a.rotationDegrees);
}

} // namespace
} // namespace pulley
