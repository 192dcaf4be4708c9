/*
 * Checks the points RopeLayout computes for a rope at rest between two ends, given its length, its
 * number of links and the direction of gravity. A layout of n links has n + 1 points, and a slack
 * one must still measure the full length along its links. The cases go from a taut rope to chords
 * where the direction of the sag is hard to define.
 */
#include "engine/physics/rope_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pulley::physics_detail {
namespace {

// Sums the straight gaps between neighbours; an empty list or a single point gives 0.
float PathLength(const std::vector<Vector3>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::length(points[i] - points[i - 1]);
    }
    return length;
}

const Vector3 kDown{0.0f, -1.0f, 0.0f};

TEST(RopeLayout, ATautRopeIsAStraightEvenLine) {
    const auto points = RopeLayout({0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 4.0f, 4, kDown);
    ASSERT_EQ(points.size(), 5u);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_NEAR(points[i].x, static_cast<float>(i), 1e-5f);
        EXPECT_EQ(points[i].y, 0.0f);
    }
}

TEST(RopeLayout, ASlackRopeSagsDownToItsLength) {
    const Vector3 start{-1.5f, 5.0f, 0.0f};
    const Vector3 end{1.5f, 5.0f, 0.0f};
    // The chord is 3 m and the rope 4 m, so the extra metre has to go into the sag.
    const auto points = RopeLayout(start, end, 4.0f, 10, kDown);
    ASSERT_EQ(points.size(), 11u);
    EXPECT_EQ(points.front(), start);
    EXPECT_EQ(points.back(), end);
    EXPECT_NEAR(PathLength(points), 4.0f, 1e-3f);
    // The middle is the lowest point, straight below the chord's middle.
    EXPECT_NEAR(points[5].x, 0.0f, 1e-5f);
    for (const Vector3& p : points) {
        EXPECT_GE(p.y, points[5].y);
        EXPECT_LE(p.y, 5.0f);
    }
}

TEST(RopeLayout, AVerticalRopeSagsSideways) {
    const auto points = RopeLayout({0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 6.0f, 8, kDown);
    EXPECT_NEAR(PathLength(points), 6.0f, 1e-3f);
    // Gravity runs along the chord, so the sag goes across it, in the horizontal plane.
    EXPECT_GT(std::fabs(points[4].x) + std::fabs(points[4].z), 0.5f);
    // The sag is sideways only, so the middle point stays halfway between y = 5 and y = 1.
    EXPECT_NEAR(points[4].y, 3.0f, 1e-4f);
}

TEST(RopeLayout, ARopeBetweenOnePointHangsAsALoop) {
    // The chord has no length and so no direction of its own. Four links of 0.5 m go two down and
    // two up, which puts points[2] at 2 - 1 = 1.
    const auto points = RopeLayout({0.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, 2.0f, 4, kDown);
    EXPECT_NEAR(PathLength(points), 2.0f, 1e-3f);
    // Down 1 m and back up.
    EXPECT_NEAR(points[2].y, 1.0f, 1e-3f);
}

} // namespace
} // namespace pulley::physics_detail
