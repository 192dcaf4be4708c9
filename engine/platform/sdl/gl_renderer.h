// GlRenderer: draws a world's render state and interface with OpenGL ES 3.
//
// Implements: the active camera's view (RenderServer::ActiveCamera) of the primitives, trails and
// particles (scene_pass.h), then the canvases on top (canvas_pass.h), then the camera's overlay
// layers over the interface (Camera::OverlayMask); a copy of every finished frame, kept for
// screenshots. A world without a RenderServer or an active camera shows the
// clear colour under its interface; one without a UiServer shows no interface.
//
//   GlRenderer renderer(files);            // a GL ES 3 context must be current
//   renderer.Draw(world, width, height);   // each frame, into the default framebuffer
//   renderer.KeepFrame(width, height);     // after everything else is drawn, before the swap
//   renderer.SaveScreenshot(files, "shot.png");
#pragma once

#include "engine/core/types.h"
#include "engine/platform/sdl/canvas_pass.h"
#include "engine/platform/sdl/font_atlas.h"
#include "engine/platform/sdl/gl_objects.h"
#include "engine/platform/sdl/scene_pass.h"
#include "engine/platform/sdl/screenshot.h"
#include "engine/platform/sdl/sprite_table.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace pulley {

class FileSystem;
class World;

struct GlRendererSettings {
    SceneLighting lighting;
    /// Fonts tried in order for labels (the first that exists is baked).
    std::vector<std::filesystem::path> fontFiles = FontAtlas::DefaultFontFiles();
    /// The sprite table; a missing file leaves it empty (every sprite a plain block, with a
    /// warning), nullopt loads none.
    std::optional<std::filesystem::path> spriteTableFile =
        std::filesystem::path("content/sprites.json");
    /// Shown where no camera draws.
    Color emptyColor{0.08f, 0.09f, 0.12f, 1.0f};
};

class GlRenderer {
public:
    /// Builds the programs, meshes and font atlas and loads the sprite table through `files`.
    /// Throws std::runtime_error when a program does not build and ContentError for a malformed
    /// sprite table. A missing font is logged as an error and labels are not drawn.
    explicit GlRenderer(FileSystem& files, GlRendererSettings settings = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws `world` into the default framebuffer, `width` x `height` pixels.
    void Draw(World& world, int widthPixels, int heightPixels);
    /// Copies the default framebuffer's back buffer for screenshots; call once the frame is
    /// complete (debug panel included) and before the swap.
    void KeepFrame(int widthPixels, int heightPixels);

    /// The last kept frame; empty before the first.
    FramePixels LastFrame() const;
    /// Writes the last kept frame as a PNG (see WritePng); false when there is none or it cannot
    /// be written.
    bool SaveScreenshot(FileSystem& files, const std::filesystem::path& path) const;

    SpriteTable& Sprites() { return _canvas->Sprites(); }
    const FontAtlas* Font() const { return _canvas->Font(); }
    SceneLighting& Lighting() { return _scene->Lighting(); }
    /// The interface vertices of the last frame (tests and tools).
    const UiBatch& InterfaceBatch() const { return _canvas->Batch(); }

private:
    GlRendererSettings _settings;
    std::unique_ptr<ScenePass> _scene;
    std::unique_ptr<CanvasPass> _canvas;
    gl::Framebuffer _keptFramebuffer;
    gl::Renderbuffer _keptColor;
    int _keptWidth = 0;
    int _keptHeight = 0;
    bool _hasKeptFrame = false;
    bool _reportedKeepFailure = false;
};

} // namespace pulley
