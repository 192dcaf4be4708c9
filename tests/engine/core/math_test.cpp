#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

constexpr float kSqrtHalf = 0.70710678f; // sin 45 = cos 45

struct Case3 {
    float a, b, c;
    float expected;
};

void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Two quaternions are the same rotation when they move every basis vector to the same place.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected,
                        float tolerance = 1e-4f) {
    for (const Vector3 axis : {kVectorRight, kVectorUp, kVectorForward}) {
        SCOPED_TRACE(::testing::Message() << "axis " << axis.x << "," << axis.y << "," << axis.z);
        ExpectVectorNear(actual * axis, expected * axis, tolerance);
    }
}

TEST(Math, LerpClampsTAndLerpUnclampedExtrapolates) {
    // a + (b - a) * t by hand.
    const std::vector<Case3> clamped = {
        {0, 10, 0.5f, 5},     {0, 10, -1, 0},    {0, 10, 2, 10},
        {10, 0, 0.25f, 7.5f}, {-4, 4, 0.75f, 2}, {0.1f, 0.7f, 1, 0.7f},
    };
    for (const Case3& c : clamped) {
        EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
    const std::vector<Case3> unclamped = {{0, 10, 2, 20}, {0, 10, -0.5f, -5}, {2, 4, 0.5f, 3}};
    for (const Case3& c : unclamped) {
        EXPECT_FLOAT_EQ(LerpUnclamped(c.a, c.b, c.c), c.expected)
            << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Math, InverseLerpIsClampedAndZeroForAnEmptyRange) {
    // (v - a) / (b - a) by hand, then clamped.
    const std::vector<Case3> cases = {
        {0, 10, 5, 0.5f}, {10, 0, 2.5f, 0.75f}, {0, 10, -5, 0},
        {0, 10, 15, 1},   {3, 3, 7, 0},         {-2, 2, 1, 0.75f},
    };
    for (const Case3& c : cases) {
        EXPECT_FLOAT_EQ(InverseLerp(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Math, ClampLimitsToTheRangeAndRejectsAnInvertedOne) {
    EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Clamp(-5.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Clamp(1.5f, 0.0f, 3.0f), 1.5f);
    EXPECT_EQ(Clamp(7, 1, 4), 4);
    EXPECT_EQ(Clamp(-7, 1, 4), 1);
    EXPECT_EQ(Clamp(2, 2, 2), 2);
    EXPECT_EQ(Clamp01(1.25f), 1.0f);
    EXPECT_EQ(Clamp01(-0.25f), 0.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_THROW(Clamp(1.0f, 3.0f, 0.0f), std::invalid_argument);
    EXPECT_THROW(Clamp(1, 3, 0), std::invalid_argument);
}

TEST(Math, RepeatWrapsIntoTheHalfOpenRange) {
    // t minus the whole number of lengths below it.
    const std::vector<Case3> cases = {
        {7, 3, 0, 1},       {-1, 3, 0, 2},      {3, 3, 0, 0},          {0, 3, 0, 0},
        {-3, 3, 0, 0},      {2.5f, 1, 0, 0.5f}, {-0.25f, 1, 0, 0.75f}, {725, 360, 0, 5},
        {-30, 360, 0, 330}, {4, 0, 0, 0},
    };
    for (const Case3& c : cases) {
        EXPECT_FLOAT_EQ(Repeat(c.a, c.b), c.expected) << c.a << " " << c.b;
    }
    // Just below zero the exact answer rounds to the length itself; it must wrap to 0 instead.
    const float tiny = Repeat(-1e-9f, 1.0f);
    EXPECT_GE(tiny, 0.0f);
    EXPECT_LT(tiny, 1.0f);
    EXPECT_THROW(Repeat(1.0f, -1.0f), std::invalid_argument);
    EXPECT_THROW(Repeat(1.0f, NAN), std::invalid_argument);
}

TEST(Math, PingPongBouncesBetweenZeroAndLength) {
    // Triangle wave with period 2 * length: rises 0..length, then falls back.
    const std::vector<Case3> cases = {
        {0, 2, 0, 0}, {1, 2, 0, 1},  {2, 2, 0, 2},       {3, 2, 0, 1}, {4, 2, 0, 0},
        {5, 2, 0, 1}, {-1, 2, 0, 1}, {2.5f, 2, 0, 1.5f}, {7, 0, 0, 0},
    };
    for (const Case3& c : cases) {
        EXPECT_FLOAT_EQ(PingPong(c.a, c.b), c.expected) << c.a << " " << c.b;
    }
    EXPECT_THROW(PingPong(1.0f, -2.0f), std::invalid_argument);
}

TEST(Math, DeltaAngleIsTheShortestSignedDifference) {
    // Difference b - a reduced to (-180, 180] by adding or removing whole turns.
    const std::vector<Case3> cases = {
        {0, 90, 0, 90},   {90, 0, 0, -90},  {350, 10, 0, 20},  {10, 350, 0, -20},
        {0, 180, 0, 180}, {180, 0, 0, 180}, {0, -180, 0, 180}, {0, 540, 0, 180},
        {0, 720, 0, 0},   {30, -330, 0, 0}, {0, 190, 0, -170}, {-720, 45, 0, 45},
    };
    for (const Case3& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " " << c.b;
    }
}

TEST(Math, LerpAngleGoesTheShortWayRound) {
    // a + t * DeltaAngle(a, b) with t clamped.
    const std::vector<Case3> cases = {
        {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0},  {0, 90, 2, 90},
        {0, 90, -1, 0},       {0, 270, 0.5f, -45}, {90, 180, 0.25f, 112.5f},
    };
    for (const Case3& c : cases) {
        EXPECT_NEAR(LerpAngle(c.a, c.b, c.c), c.expected, 1e-4f) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Math, MoveTowardsStepsWithoutOvershooting) {
    const std::vector<Case3> cases = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {5, -5, 2, 3},
        {1, 1, 1, 1},  {0, 10, -2, -2}, {0, 10, 10, 10},
    };
    for (const Case3& c : cases) {
        EXPECT_FLOAT_EQ(MoveTowards(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Math, SmoothStepEasesBetweenTheValues) {
    // s = 3t^2 - 2t^3: t = 0.25 -> 0.1875 - 0.03125 = 0.15625; t = 0.75 -> 1.6875 - 0.84375 =
    // 0.84375. Result from + (to - from) * s.
    const std::vector<Case3> cases = {
        {0, 10, 0.5f, 5}, {0, 10, 0.25f, 1.5625f}, {2, 4, 0.75f, 3.6875f},
        {0, 10, -1, 0},   {0, 10, 2, 10},          {10, 0, 0.25f, 8.4375f},
    };
    for (const Case3& c : cases) {
        EXPECT_NEAR(SmoothStep(c.a, c.b, c.c), c.expected, 1e-5f)
            << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Math, ApproximatelyToleratesRoundingOnly) {
    struct Case {
        float a, b;
        bool expected;
    };
    // Absolute floor 8 * FLT_EPSILON ~ 9.5e-7; relative part 1e-6 * max(|a|, |b|).
    const std::vector<Case> cases = {
        {1, 1 + 1e-7f, true}, {1, 1.00001f, false},      {0, 1e-7f, true},
        {0, 1e-6f, false},    {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2, false},
        {-3, -3, true},       {0.1f + 0.2f, 0.3f, true}, {-1e-7f, 1e-7f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Approximately(c.a, c.b), c.expected) << c.a << " " << c.b;
    }
}

TEST(Math, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(-0.0f), 1.0f);
    EXPECT_EQ(Sign(3.5f), 1.0f);
    EXPECT_EQ(Sign(-2.0f), -1.0f);
    EXPECT_EQ(Sign(-FLT_MIN), -1.0f);
}

TEST(Math, VectorLerpMoveTowardsAndDistance) {
    ExpectVectorNear(Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 0.5f), Vector3(1, 2, 3));
    ExpectVectorNear(Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 1.5f), Vector3(2, 4, 6));
    ExpectVectorNear(LerpUnclamped(Vector3(0, 0, 0), Vector3(2, 4, 6), 1.5f), Vector3(3, 6, 9));
    // (3, 4, 0) is 5 away; 2.5 of that is half way.
    ExpectVectorNear(MoveTowards(Vector3(0), Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0));
    ExpectVectorNear(MoveTowards(Vector3(0), Vector3(3, 4, 0), 7.0f), Vector3(3, 4, 0));
    ExpectVectorNear(MoveTowards(Vector3(1, 1, 1), Vector3(1, 1, 1), 1.0f), Vector3(1, 1, 1));
    ExpectVectorNear(MoveTowards(Vector3(0), Vector3(3, 4, 0), -5.0f), Vector3(-3, -4, 0));
    EXPECT_FLOAT_EQ(Distance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 5.0f);
    EXPECT_FLOAT_EQ(Distance(Vector2(-1, -1), Vector2(5, 7)), 10.0f);
}

TEST(Math, AngleAxisTurnsCounterClockwiseAboutTheAxis) {
    struct Case {
        float degrees;
        Vector3 axis, input, expected;
    };
    // Right-handed rotations: about +Y, +Z goes to +X; about +X, +Y goes to +Z; about +Z, +X goes
    // to +Y.
    const std::vector<Case> cases = {
        {90, kVectorUp, kVectorForward, kVectorRight},
        {90, kVectorRight, kVectorUp, kVectorForward},
        {90, kVectorRight, kVectorForward, -kVectorUp},
        {90, kVectorForward, kVectorRight, kVectorUp},
        {-90, kVectorUp, kVectorForward, -kVectorRight},
        {180, kVectorUp, kVectorRight, -kVectorRight},
        {45, kVectorUp, kVectorForward, Vector3(kSqrtHalf, 0, kSqrtHalf)},
        {90, Vector3(0, 2, 0), kVectorForward, kVectorRight}, // axis need not be unit length
        {90, Vector3(0), kVectorForward, kVectorForward},     // zero axis: identity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        ExpectVectorNear(Rotate(AngleAxis(c.degrees, c.axis), c.input), c.expected);
    }
}

TEST(Math, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 degrees, input, expected;
    };
    // Worked by applying the single-axis rotations of AngleAxisTurnsCounterClockwiseAboutTheAxis
    // in the order Z, X, Y. The two-axis cases would come out differently in any other order.
    const std::vector<Case> cases = {
        {{0, 90, 0}, kVectorForward, kVectorRight},
        {{90, 0, 0}, kVectorForward, -kVectorUp}, // positive pitch looks down
        {{0, 0, 90}, kVectorRight, kVectorUp},
        // X: +X stays, then Y turns +X to -Z. (Y before X would give +Y.)
        {{90, 90, 0}, kVectorRight, -kVectorForward},
        // Z: +X to +Y, then Y leaves +Y. (Y before Z would give -Z.)
        {{0, 90, 90}, kVectorRight, kVectorUp},
        // Z: +X to +Y, then X: +Y to +Z. (X before Z would give +Y.)
        {{90, 0, 90}, kVectorRight, kVectorForward},
        // Pitch 30 tips forward down by sin 30 = 0.5.
        {{30, 0, 0}, kVectorForward, Vector3(0, -0.5f, 0.8660254f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
        ExpectVectorNear(Euler(c.degrees) * c.input, c.expected);
    }
}

TEST(Math, EulerAnglesReadsBackKnownRotations) {
    struct Case {
        Quaternion rotation;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {kQuaternionIdentity, {0, 0, 0}},
        {AngleAxis(90, kVectorUp), {0, 90, 0}},
        {AngleAxis(-90, kVectorRight), {270, 0, 0}},
        {AngleAxis(45, kVectorForward), {0, 0, 45}},
        {AngleAxis(-30, kVectorUp), {0, 330, 0}},
        {Euler({10, 20, 30}), {10, 20, 30}},
        {Euler({-20, -45, 200}), {340, 315, 200}},
        {Euler({80, 190, 359}), {80, 190, 359}},
        // Gimbal lock: pitch 90 folds roll into yaw, and roll is reported as 0.
        {Euler({90, 30, 0}), {90, 30, 0}},
        {Euler({270, 200, 0}), {270, 200, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 angles = EulerAngles(c.rotation);
        SCOPED_TRACE(::testing::Message() << angles.x << "," << angles.y << "," << angles.z);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(DeltaAngle(angles[i], c.expected[i]), 0.0f, 2e-3f) << "component " << i;
        }
    }
    // The sign of a quaternion does not change the rotation it stands for.
    const Vector3 negated = EulerAngles(-Euler({10, 20, 30}));
    EXPECT_NEAR(negated.x, 10, 2e-3f);
    EXPECT_NEAR(negated.y, 20, 2e-3f);
    EXPECT_NEAR(negated.z, 30, 2e-3f);
}

TEST(Math, EulerAnglesRoundTripsThroughEuler) {
    for (float x = -180; x <= 180; x += 15) {
        for (float y = -180; y <= 360; y += 40) {
            for (float z = -90; z <= 360; z += 35) {
                SCOPED_TRACE(::testing::Message() << x << "," << y << "," << z);
                const Quaternion rotation = Euler({x, y, z});
                const Vector3 angles = EulerAngles(rotation);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(angles[i], 0.0f);
                    EXPECT_LT(angles[i], 360.0f);
                }
                // Angles are ambiguous (pitch beyond 90, gimbal lock); the rotation is not.
                ExpectSameRotation(Euler(angles), rotation);
            }
        }
    }
}

TEST(Math, EulerAnglesNearGimbalLockStillRebuildTheRotation) {
    for (float pitch : {89.9f, 89.999f, 90.0f, 90.001f, 90.1f, -89.99f, -90.0f, 270.01f}) {
        for (float roll : {0.0f, 25.0f, -70.0f}) {
            SCOPED_TRACE(::testing::Message() << pitch << " roll " << roll);
            const Quaternion rotation = Euler({pitch, 40.0f, roll});
            ExpectSameRotation(Euler(EulerAngles(rotation)), rotation, 2e-4f);
        }
    }
}

TEST(Math, SlerpTakesTheShortArc) {
    // Half way from identity to 90 about Y is 45 about Y.
    ExpectSameRotation(Slerp(kQuaternionIdentity, AngleAxis(90, kVectorUp), 0.5f),
                       AngleAxis(45, kVectorUp));
    ExpectSameRotation(Slerp(kQuaternionIdentity, AngleAxis(90, kVectorUp), 2.0f),
                       AngleAxis(90, kVectorUp));
    ExpectSameRotation(Slerp(kQuaternionIdentity, AngleAxis(90, kVectorUp), -1.0f),
                       kQuaternionIdentity);
    // 170 and -170 about Y are 20 apart through 180, not 340 apart through 0.
    ExpectSameRotation(Slerp(AngleAxis(170, kVectorUp), AngleAxis(-170, kVectorUp), 0.5f),
                       AngleAxis(180, kVectorUp));
    const Quaternion result = Slerp(AngleAxis(10, kVectorRight), AngleAxis(80, kVectorUp), 0.3f);
    EXPECT_NEAR(glm::length(result), 1.0f, 1e-6f);
}

TEST(Math, LookRotationPointsForwardAndKeepsUpright) {
    // Known answers: facing +X is a quarter turn about Y; facing -Z a half turn about Y; facing +Z
    // with +X as up is a roll of -90 about Z (that roll takes +Y to +X).
    ExpectSameRotation(LookRotation(kVectorRight), AngleAxis(90, kVectorUp));
    ExpectSameRotation(LookRotation(-kVectorForward), AngleAxis(180, kVectorUp));
    ExpectSameRotation(LookRotation(kVectorForward, kVectorRight), AngleAxis(-90, kVectorForward));
    ExpectSameRotation(LookRotation(Vector3(0)), kQuaternionIdentity);
    ExpectSameRotation(LookRotation(Vector3(0, 0, 5), Vector3(0, 3, 0)), kQuaternionIdentity);

    const std::vector<Vector3> forwards = {
        {1, 0, 0}, {0, 0, -3}, {1, 1, 1}, {-2, 0.5f, 4}, {0.3f, -0.9f, -0.1f},
        {0, 1, 0}, {0, -2, 0},
    };
    const std::vector<Vector3> ups = {kVectorUp, {0, 0, 1}, {1, 2, 0}, {0, 0, 0}};
    for (const Vector3 forward : forwards) {
        for (const Vector3 up : ups) {
            SCOPED_TRACE(::testing::Message()
                         << "forward " << forward.x << "," << forward.y << "," << forward.z
                         << " up " << up.x << "," << up.y << "," << up.z);
            const Quaternion q = LookRotation(forward, up);
            EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
            ExpectVectorNear(q * kVectorForward, glm::normalize(forward));
            // The new up lies in the plane of up and forward, on up's side, unless they are
            // parallel (or up is zero), when any roll is as good as another.
            const Vector3 newUp = q * kVectorUp;
            const Vector3 side = glm::cross(forward, up);
            if (glm::length(side) > 1e-3f) {
                EXPECT_NEAR(glm::dot(newUp, side), 0.0f, 1e-4f);
                EXPECT_GT(glm::dot(newUp, up), 0.0f);
            }
        }
    }
}

} // namespace
} // namespace pulley
