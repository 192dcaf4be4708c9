// UiBatch: the interface's vertices for one frame, built on the CPU and drawn in one call.
//
// Every quad carries what the interface shader needs to draw it on its own: the shape (a sprite
// shape, a plain block or a font glyph), its colours, its outline, a radial fill and the size of
// the whole rectangle on screen (so a cropped fill keeps the shape's proportions).
#pragma once

#include "engine/core/types.h"
#include "engine/platform/sdl/sprite_table.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/ui_layout.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <vector>

namespace pulley {

class Image;

/// Shape codes of the interface shader: the ShapeKind values, plus glyphs.
inline constexpr float kGlyphShapeCode = 16.0f;

struct UiVertex {
    /// Screen pixels, origin bottom-left.
    Vector2 position{0.0f};
    /// 0..1 across the whole rectangle (glyphs: atlas coordinates).
    Vector2 uv{0.0f};
    Color color{1.0f};
    /// Shape code, shape parameter, rotation (radians), outline width.
    Vector4 shape{0.0f};
    Color outline{0.0f};
    /// Radial fill on (0 or 1), fill origin (0..3), fill amount, clockwise (0 or 1).
    Vector4 fill{0.0f};
    /// The whole rectangle's width and height on screen, pixels.
    Vector2 size{0.0f};
};

/// How much of an image is shown (Image's fill settings); the default shows it whole.
struct ImageFill {
    ImageType type = ImageType::Simple;
    ImageFillMethod method = ImageFillMethod::Horizontal;
    int origin = 0;
    float amount = 1.0f;
    bool clockwise = true;

    static ImageFill Of(const Image& image);
};

class UiBatch {
public:
    /// An image in `placement`'s rectangle, tinted by `color`, drawn as `sprite` (nullptr: a
    /// plain block). Horizontal and vertical fills crop the quad from their origin; radial fills
    /// are cut by the shader; an empty fill adds nothing.
    void AddImage(const UiPlacement& placement, Color color, const SpriteShape* sprite,
                  const ImageFill& fill = {});
    /// A sprite inside the local rectangle [localMin, localMax] of a placement's space.
    void AddSprite(const glm::mat4& toScreen, Vector2 localMin, Vector2 localMax, Color color,
                   const SpriteShape* sprite);
    /// A font glyph: the local quad [localMin, localMax] showing the atlas area between
    /// uvBottomLeft and uvTopRight.
    void AddGlyph(const glm::mat4& toScreen, Vector2 localMin, Vector2 localMax,
                  Vector2 uvBottomLeft, Vector2 uvTopRight, Color color);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    void Clear() { _vertices.clear(); }

private:
    void AddQuad(const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax,
                 const UiVertex& style);

    std::vector<UiVertex> _vertices;
};

/// A sprite's shader style (shape code, parameter, rotation, outline) with `color` as its fill
/// colour: the sprite's colour x `tint`; the outline's alpha follows the tint's.
UiVertex SpriteStyle(const SpriteShape* sprite, Color tint);

} // namespace pulley
