/*
 * Checks the triangle lists built for particles and ribbons by comparing individual vertices with
 * positions worked out by hand. Both builders append to a vector the caller owns, six vertices for
 * each square or ribbon segment, so a vertex index tells which shape and corner is being read.
 * Degenerate input, such as a particle of size 0 or a ribbon without length, must append nothing.
 */
#include "engine/platform/sdl/effect_geometry.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

Particle At(Vector3 position, float size, Color color = Color(1.0f)) {
    Particle p;
    p.position = position;
    p.size = size;
    p.color = color;
    return p;
}

TEST(AppendParticleQuads, BuildsACameraFacingSquareOfTheParticleSize) {
    // A camera with the world's axes: the square of side 2 around (0, 0, 5) spans x and y
    // from -1 to 1 at z = 5.
    const Particle particles[] = {At({0.0f, 0.0f, 5.0f}, 2.0f, {1.0f, 0.5f, 0.5f, 1.0f})};
    std::vector<EffectVertex> out;
    // Each channel is halved by exactly one of the two colours, for example red 1.0 x 0.5 and
    // green 0.5 x 1.0, so dropping either factor would show.
    AppendParticleQuads(particles, BillboardFrame{}, {0.5f, 1.0f, 1.0f, 0.5f}, false, out);
    ASSERT_EQ(out.size(), 6u);
    // Two triangles share the diagonal from bottom-left to top-right, so vertices 0 and 3
    // coincide, as do 2 and 4.
    const Vector3 corners[] = {{-1, -1, 5}, {1, -1, 5}, {1, 1, 5},
                               {-1, -1, 5}, {1, 1, 5},  {-1, 1, 5}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(out[i].position, corners[i]) << "vertex " << i;
        EXPECT_EQ(out[i].color, Color(0.5f, 0.5f, 0.5f, 0.5f)) << "particle colour x tint";
    }
    EXPECT_EQ(out[0].uv, Vector2(0.0f, 0.0f));
    EXPECT_EQ(out[2].uv, Vector2(1.0f, 1.0f));
}

TEST(AppendParticleQuads, SortsFarParticlesFirstWhenBlendingAndSkipsEmptyOnes) {
    const Particle particles[] = {At({0, 0, 2}, 1.0f), At({0, 0, 8}, 1.0f), At({0, 0, 4}, 0.0f)};
    std::vector<EffectVertex> sorted;
    AppendParticleQuads(particles, BillboardFrame{}, Color(1.0f), true, sorted);
    ASSERT_EQ(sorted.size(), 12u) << "the particle of size 0 adds nothing";
    // Vertices 0 and 6 start the first and second square. The input has the near particle first,
    // so depth 8 in front proves the sort took place.
    EXPECT_EQ(sorted[0].position.z, 8.0f);
    EXPECT_EQ(sorted[6].position.z, 2.0f);
    std::vector<EffectVertex> unsorted;
    AppendParticleQuads(particles, BillboardFrame{}, Color(1.0f), false, unsorted);
    EXPECT_EQ(unsorted[0].position.z, 2.0f);
}

TEST(AppendRibbon, TurnsItsWidthTowardTheCamera) {
    // Points along +X seen from a camera at (1, 0, -10): the side is cross(tangent, toward the
    // camera), +Y here, so each point spreads half its width down (first edge) and up (second).
    const RibbonPoint points[] = {{{0, 0, 0}, 1.0f, Color(1.0f)},
                                  {{1, 0, 0}, 0.5f, Color(0.5f)},
                                  {{2, 0, 0}, 0.0f, Color(0.0f)}};
    std::vector<EffectVertex> out;
    AppendRibbon(points, {1.0f, 0.0f, -10.0f}, out);
    ASSERT_EQ(out.size(), 12u) << "two segments, two triangles each";
    // Within a segment, vertices 0 and 5 are the lower and upper edge at its start, 1 and 2 those
    // at its end. The second segment starts at vertex 6, which makes 7 its lower end.
    EXPECT_EQ(out[0].position, Vector3(0.0f, -0.5f, 0.0f));
    EXPECT_EQ(out[5].position, Vector3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(out[1].position, Vector3(1.0f, -0.25f, 0.0f));
    EXPECT_EQ(out[2].position, Vector3(1.0f, 0.25f, 0.0f));
    EXPECT_EQ(out[7].position, Vector3(2.0f, 0.0f, 0.0f)) << "zero width at the end";
    EXPECT_EQ(out[1].color, Color(0.5f));
    EXPECT_FLOAT_EQ(out[1].uv.x, 0.5f);
}

TEST(AppendRibbon, NeedsTwoDistinctPoints) {
    const RibbonPoint same[] = {{{1, 1, 1}, 1.0f, Color(1.0f)}, {{1, 1, 1}, 1.0f, Color(1.0f)}};
    std::vector<EffectVertex> out;
    AppendRibbon(same, {0.0f, 0.0f, -10.0f}, out);
    // A single point has no segment, and two equal points give no direction to build a side from.
    // Both calls share one vector, so it stays empty only if neither adds anything.
    AppendRibbon(std::span<const RibbonPoint>(same, 1), {0.0f, 0.0f, -10.0f}, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace pulley
