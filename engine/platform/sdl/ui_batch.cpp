/*
 * Turns placed rectangles, sprites and glyphs into screen-space triangles that pile up in
 * _vertices until Clear. AddImage and AddSprite start from SpriteStyle, while AddGlyph fills in
 * its own style; each then sets the on-screen size, maps four local corners through the matrix and
 * hands them to AddQuad. AddQuad copies the one style into each vertex, so quads with different
 * looks can share a buffer. Vertices stay in the order of the calls.
 */
#include "engine/platform/sdl/ui_batch.h"

#include "engine/ui/image.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace pulley {

namespace {

Vector2 Map(const glm::mat4& m, Vector2 local) {
    const glm::vec4 p = m * glm::vec4(local, 0.0f, 1.0f);
    return {p.x, p.y};
}

/// The on-screen lengths of the local rectangle's sides.
Vector2 ScreenSize(const glm::mat4& m, Vector2 localSize) {
    // The zero w leaves the matrix's translation out, so this measures the side itself and not its
    // position; a rotated side keeps its true length.
    return {glm::length(Vector2(m * glm::vec4(localSize.x, 0.0f, 0.0f, 0.0f))),
            glm::length(Vector2(m * glm::vec4(0.0f, localSize.y, 0.0f, 0.0f)))};
}

} // namespace

ImageFill ImageFill::Of(const Image& image) {
    return {image.Type(), image.FillMethod(), image.FillOrigin(), image.FillAmount(),
            image.FillClockwise()};
}

UiVertex SpriteStyle(const SpriteShape* sprite, Color tint) {
    UiVertex style;
    if (sprite == nullptr) {
        style.color = tint;
        style.shape = Vector4(static_cast<float>(ShapeKind::Rect), 0.0f, 0.0f, 0.0f);
        return style;
    }
    style.color = sprite->color * tint;
    style.shape = Vector4(static_cast<float>(sprite->shape), sprite->parameter,
                          glm::radians(sprite->rotationDegrees), sprite->outlineWidth);
    style.outline = sprite->outlineColor;
    // The outline keeps its own colour and only fades with the tint: an outline alpha of 0.8 under
    // a tint alpha of 0.5 gives 0.4.
    style.outline.a *= tint.a;
    return style;
}

void UiBatch::AddImage(const UiPlacement& placement, Color color, const SpriteShape* sprite,
                       const ImageFill& fill) {
    const UiRect& rect = placement.localRect;
    UiVertex style = SpriteStyle(sprite, color);
    // Taken from the whole rectangle before any crop below, so a half-filled bar still reports its
    // full size to the shader.
    style.size = ScreenSize(placement.toScreen, rect.size);
    Vector2 lo = rect.min;
    Vector2 hi = rect.Max();
    Vector2 uvMin(0.0f);
    Vector2 uvMax(1.0f);
    if (fill.type == ImageType::Filled) {
        const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
        // Written as a negation so that a NaN amount, which clamp passes through, is also dropped.
        if (!(amount > 0.0f)) {
            return;
        }
        if (fill.method == ImageFillMethod::Radial360) {
            // A full circle leaves style.fill at zero, which turns the radial cut off.
            if (amount < 1.0f) {
                style.fill = Vector4(1.0f, static_cast<float>(fill.origin), amount,
                                     fill.clockwise ? 1.0f : 0.0f);
            }
        } else {
            const int axis = fill.method == ImageFillMethod::Horizontal ? 0 : 1;
            // Origin 0 grows from the left (bottom), origin 1 from the right (top).
            if (fill.origin == 0) {
                // Position and uv shrink together, so the shape is cut off and not squeezed. With
                // a left edge of 10, a width of 200 and an amount of 0.25, the right edge becomes
                // 60 and uvMax.x 0.25.
                hi[axis] = lo[axis] + amount * rect.size[axis];
                uvMax[axis] = amount;
            } else {
                lo[axis] = hi[axis] - amount * rect.size[axis];
                uvMin[axis] = 1.0f - amount;
            }
        }
    }
    const glm::mat4& m = placement.toScreen;
    AddQuad({Map(m, lo), Map(m, {lo.x, hi.y}), Map(m, hi), Map(m, {hi.x, lo.y})}, uvMin, uvMax,
            style);
}

void UiBatch::AddSprite(const glm::mat4& toScreen, Vector2 localMin, Vector2 localMax, Color color,
                        const SpriteShape* sprite) {
    UiVertex style = SpriteStyle(sprite, color);
    style.size = ScreenSize(toScreen, localMax - localMin);
    AddQuad({Map(toScreen, localMin), Map(toScreen, {localMin.x, localMax.y}),
             Map(toScreen, localMax), Map(toScreen, {localMax.x, localMin.y})},
            Vector2(0.0f), Vector2(1.0f), style);
}

void UiBatch::AddGlyph(const glm::mat4& toScreen, Vector2 localMin, Vector2 localMax,
                       Vector2 uvBottomLeft, Vector2 uvTopRight, Color color) {
    UiVertex style;
    style.color = color;
    style.shape = Vector4(kGlyphShapeCode, 0.0f, 0.0f, 0.0f);
    style.size = ScreenSize(toScreen, localMax - localMin);
    AddQuad({Map(toScreen, localMin), Map(toScreen, {localMin.x, localMax.y}),
             Map(toScreen, localMax), Map(toScreen, {localMax.x, localMin.y})},
            uvBottomLeft, uvTopRight, style);
}

void UiBatch::AddQuad(const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax,
                      const UiVertex& style) {
    // corners: bottom-left, top-left, top-right, bottom-right
    const Vector2 uvs[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = style;
        v[i].position = corners[static_cast<std::size_t>(i)];
        v[i].uv = uvs[i];
    }
    // Two triangles sharing the diagonal from bottom-left to top-right.
    _vertices.insert(_vertices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

} // namespace pulley
