/*
 * Turns the UI draw list into one vertex batch and draws it with a single call, using one shader
 * program and one font texture for images and text alike. The constructor uploads the atlas and
 * records the vertex layout once; Draw then rebuilds the batch each frame, walking the items in
 * list order. Image items look up their sprite by id, while labels are laid out into glyphs and
 * inline sprites. Depth testing is off, so later items cover earlier ones and list order alone
 * decides what is on top.
 */
#include "engine/platform/sdl/canvas_pass.h"

#include "engine/core/log.h"
#include "engine/platform/sdl/shader_sources.h"
#include "engine/platform/sdl/text_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_server.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace pulley {

namespace {

// Describes one float attribute of UiVertex; offset is in bytes from the start of a vertex. The
// call records the buffer bound at that moment in the bound vertex array, so both must be bound
// first.
void Attribute(GLuint index, GLint components, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offset));
}

} // namespace

CanvasPass::CanvasPass(std::unique_ptr<FontAtlas> font, SpriteTable sprites)
    : _font(std::move(font))
    , _sprites(std::move(sprites))
    , _program(gl::LinkProgram("ui", shaders::kUiVertex, shaders::kUiFragment))
    , _array(gl::CreateVertexArray())
    , _buffer(gl::CreateBuffer())
    , _atlas(gl::CreateTexture()) {
    glBindVertexArray(_array.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.Get());
    Attribute(0, 2, offsetof(UiVertex, position));
    Attribute(1, 2, offsetof(UiVertex, uv));
    Attribute(2, 4, offsetof(UiVertex, color));
    Attribute(3, 4, offsetof(UiVertex, shape));
    Attribute(4, 4, offsetof(UiVertex, outline));
    Attribute(5, 4, offsetof(UiVertex, fill));
    Attribute(6, 2, offsetof(UiVertex, size));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindTexture(GL_TEXTURE_2D, _atlas.Get());
    // Atlas rows are tightly packed single bytes. The default alignment of 4 would skew the upload
    // for a width that is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (_font != nullptr) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _font->Width(), _font->Height(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, _font->Pixels().data());
    } else {
        // Without a font a single zero texel is uploaded, so the sampler still has a complete
        // texture while images are drawn.
        const std::uint8_t blank = 0;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

const SpriteShape* CanvasPass::FindSprite(const std::string& id) {
    if (id.empty()) {
        return nullptr;
    }
    const SpriteShape* sprite = _sprites.Find(id);
    // insert reports true only for a new id, so a missing sprite is logged once rather than on
    // each frame.
    if (sprite == nullptr && _reportedSprites.insert(id).second) {
        Log::Warning("sprite '" + id + "' is not in the sprite table: drawn as a plain block");
    }
    return sprite;
}

void CanvasPass::AddLabel(const UiDrawItem& item, const Label& label) {
    if (_font == nullptr) {
        return;
    }
    const std::vector<RichTextRun>& runs = label.Runs();
    const Color renderer = label.RendererColor();
    const float alpha = renderer.a * item.groups.alpha;
    const glm::mat4& toScreen = item.placement.toScreen;
    for (const TextLayoutItem& glyph :
         LayOutText(runs, *_font, item.placement.localRect, label.FontSize(), label.Alignment())) {
        const RichTextRun& run = runs[glyph.runIndex];
        if (glyph.kind == RichTextRunKind::Sprite) {
            const SpriteShape* sprite =
                _sprites.FindForRun(run.spriteAsset, run.spriteIndex, run.spriteName);
            Color tint = run.color.value_or(Color(1.0f)) * renderer;
            // The product above lacks the canvas groups' alpha, so alpha is set again. A run alpha
            // of 0.5, renderer alpha of 0.8 and group alpha of 0.5 give 0.2.
            tint.a = run.color.value_or(Color(1.0f)).a * alpha;
            _batch.AddSprite(toScreen, glyph.origin, glyph.origin + Vector2(glyph.size), tint,
                             sprite);
            continue;
        }
        const AtlasGlyph* atlas = _font->Find(glyph.codepoint);
        // Characters without a bitmap, such as the space, have already moved the pen during layout
        // and need no quad.
        if (atlas == nullptr || !atlas->hasBitmap) {
            continue;
        }
        Color color = item.color;
        // A run's own colour replaces the item's colour, so the renderer colour and group alpha
        // have to be applied again here.
        if (run.color) {
            color = Color(Vector3(*run.color) * Vector3(renderer), run.color->a * alpha);
        }
        // Glyph boxes are in ems from the pen position. At size 20, a box from 0.1 to 0.6 em spans
        // 2 to 12 units right of the origin, before toScreen is applied.
        _batch.AddGlyph(toScreen, glyph.origin + atlas->boxMinEm * glyph.size,
                        glyph.origin + atlas->boxMaxEm * glyph.size, atlas->uvBottomLeft,
                        atlas->uvTopRight, color);
    }
}

void CanvasPass::Draw(const UiServer& ui, Vector2 viewport) {
    _batch.Clear();
    for (const UiDrawItem& item : ui.DrawList()) {
        const Graphic* graphic = item.graphic.Get();
        if (graphic == nullptr) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            _batch.AddImage(item.placement, item.color, FindSprite(image->Sprite()),
                            ImageFill::Of(*image));
        } else if (const auto* label = dynamic_cast<const Label*>(graphic)) {
            AddLabel(item, *label);
        }
    }
    const auto& vertices = _batch.Vertices();
    if (vertices.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that it adds up as coverage: 0.5 drawn over 0.5 gives
    // 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program.Get());
    glUniform2f(glGetUniformLocation(_program.Get(), "u_screenSize"), viewport.x, viewport.y);
    glUniform1i(glGetUniformLocation(_program.Get(), "u_atlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas.Get());
    glBindVertexArray(_array.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The depth mask also governs glClear, so left off it would keep a later depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace pulley
