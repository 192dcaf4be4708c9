// CanvasPass: draws UiServer::DrawList() on top of the scene, in screen pixels.
//
// Images: the item's colour (graphic x renderer colour, alpha x canvas groups) times the sprite's
// own colour, as the sprite table's shape (a plain block for no sprite or an unknown one,
// reported once per id); fills as ImageFill describes. Labels: their rich-text runs laid out by
// LayOutText, SDF glyphs in the label's colour, or in a run's <color> (then times the renderer
// colour, alpha x the renderer alpha and the canvas groups); inline sprites in their own colour
// times the run's tint. Rotation and scale of the rect transforms apply to everything.
#pragma once

#include "engine/core/types.h"
#include "engine/platform/sdl/font_atlas.h"
#include "engine/platform/sdl/gl_objects.h"
#include "engine/platform/sdl/sprite_table.h"
#include "engine/platform/sdl/ui_batch.h"

#include <memory>
#include <set>
#include <string>

namespace pulley {

class Label;
class UiServer;
struct UiDrawItem;

class CanvasPass {
public:
    /// Needs a current GL ES 3 context. `font` may be nullptr: labels are then not drawn.
    CanvasPass(std::unique_ptr<FontAtlas> font, SpriteTable sprites);

    /// Builds this frame's interface into Batch() and draws it over the bound framebuffer.
    void Draw(const UiServer& ui, Vector2 viewport);

    SpriteTable& Sprites() { return _sprites; }
    const FontAtlas* Font() const { return _font.get(); }
    /// The vertices of the last drawn frame.
    const UiBatch& Batch() const { return _batch; }

private:
    void AddLabel(const UiDrawItem& item, const Label& label);
    const SpriteShape* FindSprite(const std::string& id);

    std::unique_ptr<FontAtlas> _font;
    SpriteTable _sprites;
    UiBatch _batch;
    gl::Program _program;
    gl::VertexArray _array;
    gl::Buffer _buffer;
    gl::Texture _atlas;
    std::set<std::string, std::less<>> _reportedSprites;
};

} // namespace pulley
