/*
 * Tests the random generator in two ways: exact comparison for its raw sequence and the values
 * derived from it, and statistical checks for the shape of its distributions. Every generator gets
 * a fixed seed, so a run repeats the same draws and a failure can be reproduced. The statistical
 * limits lie many standard deviations from the expected counts, yet near enough to expose a skewed
 * formula. Changing how many raw numbers a method consumes shifts all later draws from the same
 * object, which can break the exact tests.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

// Shared sample size. A bucket expecting 10% gets 10000 hits with a standard deviation of about
// 95, which the percentage limits below rely on.
constexpr int kDraws = 100000;

TEST(Random, MatchesThePublishedPcg32Sequence) {
    // First outputs of PCG32 (XSH-RR) seeded with state 42 on stream 54, as listed by the
    // reference implementation's demo program. Matching them pins the generator bit for bit.
    Random random(42);
    const std::array<uint32_t, 6> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                              0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t value : expected) {
        EXPECT_EQ(random.NextUInt32(), value);
    }
}

TEST(Random, DerivesValueFromTheTop24Bits) {
    // 0xa15c02b7 >> 8 = 0xa15c02 = 10574850; divided by 2^24 - 1 = 16777215.
    Random random(42);
    // The first raw output feeds Value() and the second feeds Range(), so each call must consume
    // exactly one 32-bit number.
    EXPECT_FLOAT_EQ(random.Value(), 10574850.0f / 16777215.0f);
    // 0x7b47f409 >> 8 = 0x7b47f4 = 8079348; Range(10, 20) is 10 * (1 - v) + 20 * v.
    const float v = 8079348.0f / 16777215.0f;
    EXPECT_FLOAT_EQ(random.Range(10.0f, 20.0f), 10.0f + 10.0f * v);
}

TEST(Random, SameSeedGivesSameSequence) {
    Random a(123);
    Random b(123);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a.NextUInt32(), b.NextUInt32()) << "draw " << i;
    }
    // Seed() restarts the stream exactly like construction; a copy resumes where it was taken.
    Random c(999);
    // Moves the generator off its start, so that Seed(7) has old state to discard.
    c.Value();
    c.Seed(7);
    Random d(7);
    // Copied before d draws anything. The 100 draws below must leave the copy untouched, so it
    // still yields the first value of seed 7.
    const Random snapshot = d;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(c.Range(-50, 50), d.Range(-50, 50)) << "draw " << i;
    }
    Random resumed = snapshot;
    Random fresh(7);
    EXPECT_EQ(resumed.Value(), fresh.Value());
    // The default constructor stands for seed 0.
    EXPECT_EQ(Random().NextUInt32(), Random(0).NextUInt32());
}

TEST(Random, DifferentSeedsGiveDifferentSequences) {
    for (uint32_t seed : {0U, 1U, 2U, 1000U, 0xffffffffU}) {
        Random a(seed);
        // Unsigned arithmetic wraps, so seed 0xffffffff is compared with seed 0.
        Random b(seed + 1);
        int same = 0;
        for (int i = 0; i < 16; ++i) {
            same += a.NextUInt32() == b.NextUInt32() ? 1 : 0;
        }
        // One chance match among 16 positions is tolerated; two would suggest related streams.
        EXPECT_LT(same, 2) << "seed " << seed;
    }
}

TEST(Random, ValueStaysInTheClosedUnitInterval) {
    Random random(5);
    // Each starts at the opposite end, so the first draw replaces them.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < kDraws; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        // 1 itself can occur: the top 24 bits all set give 16777215 / 16777215.
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // 100000 draws come within 1e-3 of both ends with overwhelming probability.
    EXPECT_LT(low, 1e-3f);
    EXPECT_GT(high, 1.0f - 1e-3f);
}

TEST(Random, FloatRangeStaysBetweenItsArgumentsInEitherOrder) {
    struct Case {
        float a, b;
    };
    // The span from -FLT_MAX to FLT_MAX is the hard case, since b - a overflows to infinity there;
    // weighting each end separately stays finite. Equal ends at FLT_MAX check that rounding of the
    // two weighted terms does not overflow, and the narrow ranges that it does not step outside.
    const std::vector<Case> cases = {
        {-5, 5},  {5, -5}, {0, 1e-30f}, {100, 100.5f}, {-FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX},
        {-3, -3},
    };
    Random random(11);
    for (const Case& c : cases) {
        const float low = std::min(c.a, c.b), high = std::max(c.a, c.b);
        for (int i = 0; i < 10000; ++i) {
            const float v = random.Range(c.a, c.b);
            ASSERT_TRUE(std::isfinite(v)) << c.a << " " << c.b;
            ASSERT_GE(v, low) << c.a << " " << c.b;
            ASSERT_LE(v, high) << c.a << " " << c.b;
        }
    }
    // Equal ends must give back the value exactly, without a rounding error.
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
    EXPECT_THROW(random.Range(0.0f, INFINITY), std::invalid_argument);
    EXPECT_THROW(random.Range(NAN, 1.0f), std::invalid_argument);
}

TEST(Random, IntRangeExcludesMaxAndMirrorsWhenReversed) {
    struct Case {
        int min, max;
        int low, high; // inclusive bounds of the result, worked out by hand
    };
    // The second argument is the excluded one in either direction: 0, 10 gives 0..9, while 10, 0
    // gives 1..10. Equal arguments return that value. The cases at INT_MIN and INT_MAX leave one
    // possible result each.
    const std::vector<Case> cases = {
        {0, 10, 0, 9},
        {10, 0, 1, 10},
        {-3, 3, -3, 2},
        {3, -3, -2, 3},
        {5, 5, 5, 5},
        {0, 1, 0, 0},
        {1, 0, 1, 1},
        {-7, -6, -7, -7},
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
        {INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN},
    };
    Random random(3);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.low) << c.min << " " << c.max;
            ASSERT_LE(v, c.high) << c.min << " " << c.max;
            seen.insert(v);
        }
        // Small ranges: every value turns up.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.high - c.low + 1))
            << c.min << " " << c.max;
    }
}

TEST(Random, IntRangeHandlesTheWidestRanges) {
    Random random(17);
    int negative = 0, positive = 0;
    for (int i = 0; i < 10000; ++i) {
        // The span here is 2^32 - 1, which does not fit an int, so the width has to be computed in
        // unsigned or wider arithmetic.
        const int forward = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(forward, INT_MAX);
        const int reversed = random.Range(INT_MAX, INT_MIN);
        ASSERT_GT(reversed, INT_MIN);
        negative += forward < 0 ? 1 : 0;
        positive += reversed > 0 ? 1 : 0;
    }
    // About half of each; 4000..6000 is more than 20 standard deviations wide.
    EXPECT_GT(negative, 4000);
    EXPECT_LT(negative, 6000);
    EXPECT_GT(positive, 4000);
    EXPECT_LT(positive, 6000);
}

// Each of 10 equal buckets expects 10% of the draws; 8%..12% is about 20 standard deviations.
void ExpectEvenBuckets(const std::array<int, 10>& buckets) {
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        EXPECT_GT(buckets[i], kDraws * 8 / 100) << "bucket " << i;
        EXPECT_LT(buckets[i], kDraws * 12 / 100) << "bucket " << i;
    }
}

TEST(Random, DrawsAreEvenlySpread) {
    Random random(2024);
    std::array<int, 10> values{}, ints{}, reversedInts{}, ranges{};
    for (int i = 0; i < kDraws; ++i) {
        // Value() may return exactly 1, which would give index 10; the clamp puts it into the last
        // bucket.
        values[std::min(9, static_cast<int>(random.Value() * 10))]++;
        ints[random.Range(0, 10)]++;
        // The reversed range yields 1..10, so subtracting 1 gives valid indexes 0..9.
        reversedInts[random.Range(10, 0) - 1]++;
        // Maps -1..4 to 0..10: 1.3 becomes 2.3 * 2 = 4.6 and lands in bucket 4. The upper end 4 is
        // again clamped to bucket 9.
        ranges[std::min(9, static_cast<int>((random.Range(-1.0f, 4.0f) + 1.0f) * 2))]++;
    }
    ExpectEvenBuckets(values);
    ExpectEvenBuckets(ints);
    ExpectEvenBuckets(reversedInts);
    ExpectEvenBuckets(ranges);
}

TEST(Random, ChanceFollowsTheProbability) {
    Random random(8);
    int hits = 0;
    for (int i = 0; i < kDraws; ++i) {
        // Impossible and certain chances must hold on each draw. As Value() includes both 0 and 1,
        // a bare v < p would fail for v = 1, p = 1, and a bare v <= p would succeed for v = 0, p =
        // 0.
        ASSERT_FALSE(random.Chance(0.0f));
        ASSERT_FALSE(random.Chance(-1.0f));
        ASSERT_TRUE(random.Chance(1.0f));
        hits += random.Chance(0.25f) ? 1 : 0;
    }
    // Expected 25000, standard deviation about 137.
    EXPECT_GT(hits, 24000);
    EXPECT_LT(hits, 26000);
    EXPECT_THROW(random.Chance(NAN), std::invalid_argument);
}

TEST(Random, InsideUnitCircleFillsTheDisc) {
    Random random(31);
    std::array<int, 4> quadrants{};
    double sumSquared = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector2 p = random.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f);
        // The signs form a two-bit index: x below zero adds 1 and y below zero adds 2, so (-0.5,
        // 0.3) counts in quadrant 1.
        quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)]++;
        sumSquared += glm::dot(p, p);
    }
    for (int count : quadrants) {
        // Each quadrant expects 25%, or 25000 hits with a standard deviation of about 137, so the
        // limits are over 14 deviations away.
        EXPECT_GT(count, kDraws * 23 / 100);
        EXPECT_LT(count, kDraws * 27 / 100);
    }
    // Uniform in area: r^2 is uniform in [0, 1], mean 1/2 (a uniform radius would give 1/3).
    EXPECT_NEAR(sumSquared / kDraws, 0.5, 0.01);
}

TEST(Random, InsideUnitSphereFillsTheBall) {
    Random random(32);
    std::array<int, 8> octants{};
    double sumSquared = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 p = random.InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f);
        // Three sign bits this time: negative x and z with positive y give 1 + 4 = 5.
        octants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0) + (p.z < 0 ? 4 : 0)]++;
        sumSquared += glm::dot(p, p);
    }
    for (int count : octants) {
        // An even eighth is 12.5%, or 12500 hits; the limits allow 11000 to 14000.
        EXPECT_GT(count, kDraws * 11 / 100);
        EXPECT_LT(count, kDraws * 14 / 100);
    }
    // Uniform in volume: density of r is 3r^2, so the mean of r^2 is 3/5.
    EXPECT_NEAR(sumSquared / kDraws, 0.6, 0.01);
}

TEST(Random, OnUnitSphereGivesUnitVectorsInEveryDirection) {
    Random random(33);
    std::array<int, 8> octants{};
    Vector3 sum(0);
    double sumZSquared = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 p = random.OnUnitSphere();
        // Rounding in single precision keeps the length from being exactly 1, hence the tolerance.
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        octants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0) + (p.z < 0 ? 4 : 0)]++;
        sum += p;
        // Needed besides the octants and the mean, which a symmetric crowding at the poles would
        // pass. A uniformly drawn polar angle, for instance, would average 1/2 here rather than
        // 1/3.
        sumZSquared += p.z * p.z;
    }
    for (int count : octants) {
        EXPECT_GT(count, kDraws * 11 / 100);
        EXPECT_LT(count, kDraws * 14 / 100);
    }
    // A coordinate's mean over 100000 draws has a standard deviation of about 0.0018, so 0.01 is
    // more than five deviations.
    EXPECT_NEAR(sum.x / kDraws, 0.0, 0.01);
    EXPECT_NEAR(sum.y / kDraws, 0.0, 0.01);
    EXPECT_NEAR(sum.z / kDraws, 0.0, 0.01);
    // On the unit sphere each coordinate squared averages 1/3.
    EXPECT_NEAR(sumZSquared / kDraws, 1.0 / 3.0, 0.01);
}

TEST(Random, RotationIsUnitAndTurnsForwardAnywhere) {
    Random random(34);
    std::array<int, 8> octants{};
    double sumYSquared = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Quaternion q = random.Rotation();
        // Checked before the product below, since glm's quaternion-vector product is a pure
        // rotation just for a unit quaternion.
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // A uniform rotation sends a fixed direction to a uniform point on the sphere.
        const Vector3 p = q * kVectorForward;
        octants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0) + (p.z < 0 ? 4 : 0)]++;
        sumYSquared += p.y * p.y;
    }
    for (int count : octants) {
        EXPECT_GT(count, kDraws * 11 / 100);
        EXPECT_LT(count, kDraws * 14 / 100);
    }
    EXPECT_NEAR(sumYSquared / kDraws, 1.0 / 3.0, 0.01);
}

} // namespace
} // namespace pulley
