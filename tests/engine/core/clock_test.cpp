/*
 * Feeds Clock made-up frames through BeginFrame, whose arguments act as the frame's length and the
 * time since startup, and checks the scaled and unscaled times against sums worked out by hand.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(Clock, ScaledTimeFollowsTheTimeScaleAndUnscaledDoesNot) {
    Clock clock;
    clock.BeginFrame(0.1, 0.1);
    // Set between frames, the new scale counts from the next BeginFrame on; the 0.1 already added
    // stays.
    clock.SetTimeScale(0.5f);
    clock.BeginFrame(0.1, 0.2);
    clock.SetTimeScale(0.0f);
    clock.BeginFrame(0.1, 0.3);
    EXPECT_NEAR(clock.TimeAsDouble(), 0.15, 1e-12); // 0.1 + 0.05 + 0
    EXPECT_NEAR(clock.UnscaledTimeAsDouble(), 0.3, 1e-12);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_NEAR(clock.RealtimeSinceStartup(), 0.3, 1e-12);
    EXPECT_EQ(clock.FrameCount(), 3);
    EXPECT_THROW(clock.SetTimeScale(-1.0f), std::invalid_argument);
}

TEST(Clock, ALongFrameIsClampedForScaledTimeOnly) {
    Clock clock;
    clock.BeginFrame(2.0, 2.0);
    // Two seconds count as a third of a second in scaled time.
    EXPECT_NEAR(clock.DeltaTime(), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(clock.UnscaledDeltaTime(), 2.0f, 1e-6f);
}

TEST(Clock, TargetFrameRateDefaultsToSixtyFramesASecond) {
    Clock clock;
    EXPECT_NEAR(clock.TargetFrameIntervalSeconds(), 1.0 / 60.0, 1e-12);
    clock.SetTargetFrameRate(30);
    EXPECT_NEAR(clock.TargetFrameIntervalSeconds(), 1.0 / 30.0, 1e-12);
}

} // namespace
} // namespace pulley
