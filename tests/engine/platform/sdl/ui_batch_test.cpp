/*
 * Adds images to a UiBatch without any graphics device and checks the vertices it collects. Each
 * image gives six vertices or none, in screen coordinates with y pointing up, and each vertex
 * carries the texture coordinates, size, shape and fill data a shader needs. The tests read vertex
 * 0 as the lower-left corner and vertex 2 as the upper-right one, so they depend on the order in
 * which a quad is written. The last test calls SpriteStyle directly to check how a sprite and a
 * tint combine.
 */
#include "engine/platform/sdl/ui_batch.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace pulley {
namespace {

/// A 100 x 50 rectangle around its pivot, placed with the pivot at screen (100, 200).
UiPlacement Placement() {
    UiPlacement placement;
    // Position, then size: from (-50, -25) to (50, 25) around the pivot, so x 50 to 150 and y 175
    // to 225 on screen.
    placement.localRect = {{-50.0f, -25.0f}, {100.0f, 50.0f}};
    placement.toScreen = glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 200.0f, 0.0f));
    return placement;
}

// For linear fills origin 0 is the left or bottom edge and 1 the right or top one. Radial fills
// hand the number on to the shader.
ImageFill Filled(ImageFillMethod method, int origin, float amount) {
    ImageFill fill;
    fill.type = ImageType::Filled;
    fill.method = method;
    fill.origin = origin;
    fill.amount = amount;
    return fill;
}

// Vertex order of a quad: bottom-left, top-left, top-right, bottom-left, top-right, bottom-right.

TEST(UiBatch, AnImageIsTwoTrianglesOverItsScreenRectangle) {
    UiBatch batch;
    batch.AddImage(Placement(), {0.5f, 0.5f, 0.5f, 1.0f}, nullptr);
    const auto& v = batch.Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].position, Vector2(50.0f, 175.0f));
    EXPECT_EQ(v[1].position, Vector2(50.0f, 225.0f));
    EXPECT_EQ(v[2].position, Vector2(150.0f, 225.0f));
    EXPECT_EQ(v[5].position, Vector2(150.0f, 175.0f));
    EXPECT_EQ(v[0].uv, Vector2(0.0f, 0.0f));
    EXPECT_EQ(v[2].uv, Vector2(1.0f, 1.0f));
    EXPECT_EQ(v[0].size, Vector2(100.0f, 50.0f));
    EXPECT_EQ(v[0].shape.x, static_cast<float>(ShapeKind::Rect)) << "no sprite: a plain block";
    EXPECT_EQ(v[0].color, Color(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST(UiBatch, LinearFillsCropFromTheirOriginAndKeepTheWholeSize) {
    struct Case {
        ImageFill fill;
        Vector2 bottomLeft, topRight, uvMin, uvMax;
    };
    // The rectangle spans x 50..150 and y 175..225.
    const Case cases[] = {
        {Filled(ImageFillMethod::Horizontal, 0, 0.25f), {50, 175}, {75, 225}, {0, 0}, {0.25f, 1}},
        {Filled(ImageFillMethod::Horizontal, 1, 0.25f), {125, 175}, {150, 225}, {0.75f, 0}, {1, 1}},
        {Filled(ImageFillMethod::Vertical, 0, 0.5f), {50, 175}, {150, 200}, {0, 0}, {1, 0.5f}},
        {Filled(ImageFillMethod::Vertical, 1, 0.5f), {50, 200}, {150, 225}, {0, 0.5f}, {1, 1}},
    };
    // For the horizontal fill from the right, 0.25 of the width of 100 is kept: x starts at 150 -
    // 25 = 125 and u at 0.75. Texture coordinates are cropped together with positions, so the
    // visible part looks the same as it would in the full image.
    for (const Case& c : cases) {
        UiBatch batch;
        batch.AddImage(Placement(), Color(1.0f), nullptr, c.fill);
        const auto& v = batch.Vertices();
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(v[0].position, c.bottomLeft);
        EXPECT_EQ(v[2].position, c.topRight);
        EXPECT_EQ(v[0].uv, c.uvMin);
        EXPECT_EQ(v[2].uv, c.uvMax);
        // A shape computed from the cropped size would be squeezed into the visible part instead
        // of being cut off.
        EXPECT_EQ(v[0].size, Vector2(100.0f, 50.0f)) << "shapes keep the whole rectangle's size";
        EXPECT_EQ(v[0].fill.x, 0.0f) << "no radial cut";
    }
}

TEST(UiBatch, RadialFillsCoverTheWholeRectangleAndTellTheShaderWhereToCut) {
    UiBatch batch;
    ImageFill fill = Filled(ImageFillMethod::Radial360, 2, 0.3f);
    fill.clockwise = false;
    batch.AddImage(Placement(), Color(1.0f), nullptr, fill);
    const auto& v = batch.Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].position, Vector2(50.0f, 175.0f));
    // The four values are the radial flag, the origin, the amount and the clockwise flag, which is
    // 0 because the fill runs the other way. The geometry stays whole since the cut is left to the
    // shader.
    EXPECT_EQ(v[0].fill, Vector4(1.0f, 2.0f, 0.3f, 0.0f));
}

TEST(UiBatch, EmptyFillsAddNothingAndFullOnesAreWhole) {
    UiBatch batch;
    batch.AddImage(Placement(), Color(1.0f), nullptr, Filled(ImageFillMethod::Horizontal, 0, 0.0f));
    batch.AddImage(Placement(), Color(1.0f), nullptr, Filled(ImageFillMethod::Radial360, 0, 0.0f));
    // Both kinds of fill at 0 must add nothing at all. The batch keeps adding to the same list, so
    // the six vertices below can only come from the third image.
    EXPECT_TRUE(batch.Vertices().empty());
    batch.AddImage(Placement(), Color(1.0f), nullptr, Filled(ImageFillMethod::Radial360, 0, 1.0f));
    ASSERT_EQ(batch.Vertices().size(), 6u);
    // A full circle needs no cut, so it is sent as an ordinary image with the radial flag off.
    EXPECT_EQ(batch.Vertices()[0].fill.x, 0.0f);
}

TEST(UiBatch, RotationAndScaleMoveTheCornersButSizesStayLengths) {
    // Turned a quarter counter-clockwise and doubled: local +x now points up, 200 long.
    UiPlacement placement = Placement();
    // GLM multiplies on the right, so a corner is scaled first, then turned, then moved. Another
    // order would also scale or turn the offset of (100, 200).
    placement.toScreen = glm::scale(
        glm::rotate(placement.toScreen, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)),
        glm::vec3(2.0f, 2.0f, 1.0f));
    UiBatch batch;
    batch.AddImage(placement, Color(1.0f), nullptr);
    const auto& v = batch.Vertices();
    ASSERT_EQ(v.size(), 6u);
    // Local bottom-left (-50, -25) doubled is (-100, -50), turned to (50, -100), then moved.
    EXPECT_NEAR(v[0].position.x, 150.0f, 1e-3f);
    EXPECT_NEAR(v[0].position.y, 100.0f, 1e-3f);
    // The size is the length of each local side on screen, 100 * 2 and 50 * 2. The quarter turn
    // must not swap the two, because the shape is still measured along its own axes.
    EXPECT_NEAR(v[0].size.x, 200.0f, 1e-3f);
    EXPECT_NEAR(v[0].size.y, 100.0f, 1e-3f);
}

TEST(SpriteStyle, TintsTheSpritesColourAndFadesItsOutlineWithTheTint) {
    SpriteShape star;
    star.shape = ShapeKind::Star;
    star.color = {1.0f, 0.8f, 0.2f, 1.0f};
    star.parameter = 0.4f;
    star.rotationDegrees = 180.0f;
    star.outlineColor = {0.2f, 0.1f, 0.0f, 1.0f};
    star.outlineWidth = 0.1f;
    const UiVertex style = SpriteStyle(&star, {0.5f, 0.5f, 1.0f, 0.5f});
    // The tint multiplies each channel, for example green 0.8 * 0.5 = 0.4.
    EXPECT_EQ(style.color, Color(0.5f, 0.4f, 0.2f, 0.5f));
    // The outline keeps its own colour and takes only the tint's alpha, 1 * 0.5, so it fades with
    // the sprite but is not recoloured.
    EXPECT_EQ(style.outline, Color(0.2f, 0.1f, 0.0f, 0.5f));
    // The shape vector packs the kind, the shape's parameter, the rotation and the outline width,
    // in that order.
    EXPECT_EQ(style.shape.x, static_cast<float>(ShapeKind::Star));
    EXPECT_FLOAT_EQ(style.shape.y, 0.4f);
    EXPECT_NEAR(style.shape.z, 3.14159265f, 1e-6f) << "radians";
    EXPECT_FLOAT_EQ(style.shape.w, 0.1f);
}

} // namespace
} // namespace pulley
