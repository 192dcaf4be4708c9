/*
 * Composes a frame in a fixed order: the active camera's scene or a plain clear colour, the
 * interface canvases, then the camera's overlay layers, all into framebuffer 0. KeepFrame then
 * copies that back buffer into an offscreen renderbuffer, which LastFrame and SaveScreenshot read
 * later, so the copy must come after all drawing and before the swap. The kept size and the
 * kept-frame flag link the two halves: pixels are read at the size last allocated, and only if the
 * latest copy succeeded.
 */
#include "engine/platform/sdl/gl_renderer.h"

#include "engine/core/file_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"
#include "engine/ui/ui_server.h"

namespace pulley {

namespace {

// Turns any standard exception from the font load into a logged error and a null font, so a
// missing font does not stop the renderer from being built.
std::unique_ptr<FontAtlas> LoadFont(FileSystem& files,
                                    const std::vector<std::filesystem::path>& candidates) {
    try {
        return FontAtlas::LoadFirst(files, candidates);
    } catch (const std::exception& e) {
        Log::Error(std::string("no font for labels (install fonts-dejavu-core): ") + e.what());
        return nullptr;
    }
}

SpriteTable LoadSprites(FileSystem& files, const std::optional<std::filesystem::path>& path) {
    SpriteTable table;
    if (!path) {
        return table;
    }
    // Only a missing file is tolerated here; an exception from LoadFile below passes on through
    // the GlRenderer constructor.
    if (!files.Exists(*path)) {
        Log::Warning("sprite table " + path->generic_string() +
                     " is missing: sprites are drawn as plain blocks");
        return table;
    }
    table.LoadFile(files, *path);
    return table;
}

} // namespace

// The parameter is moved away first, so the later initialisers read _settings; this relies on
// _settings being declared before the passes.
GlRenderer::GlRenderer(FileSystem& files, GlRendererSettings settings)
    : _settings(std::move(settings))
    , _scene(std::make_unique<ScenePass>(_settings.lighting))
    , _canvas(std::make_unique<CanvasPass>(LoadFont(files, _settings.fontFiles),
                                           LoadSprites(files, _settings.spriteTableFile)))
    , _keptFramebuffer(gl::CreateFramebuffer())
    , _keptColor(gl::CreateRenderbuffer()) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::Draw(World& world, int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        return;
    }
    // Whatever drew last (the debug panel) may have left scissoring or masks behind.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, widthPixels, heightPixels);
    // glClear obeys the scissor box and the write masks, so leftovers here would clear only part
    // of the frame or keep old depth values.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const Vector2 viewport(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
    const RenderServer* render = world.FindServer<RenderServer>();
    // A non-null camera implies a non-null render server, which is why the calls below dereference
    // render without testing it.
    const Camera* camera = render != nullptr ? render->ActiveCamera() : nullptr;
    if (camera != nullptr) {
        _scene->Draw(*render, *camera, viewport);
    } else {
        const Color c = _settings.emptyColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (const UiServer* ui = world.FindServer<UiServer>()) {
        _canvas->Draw(*ui, viewport);
    }
    if (camera != nullptr && camera->OverlayMask() != 0u) {
        _scene->Draw(*render, *camera, viewport, ScenePass::Layers::OverInterface);
    }
}

void GlRenderer::KeepFrame(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        return;
    }
    // Storage is reallocated only when the window size changes; otherwise the same renderbuffer is
    // overwritten each frame.
    if (widthPixels != _keptWidth || heightPixels != _keptHeight) {
        // A multisampled back buffer resolves only into the same format, so match its alpha.
        GLint alphaBits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
        glBindRenderbuffer(GL_RENDERBUFFER, _keptColor.Get());
        glRenderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, widthPixels,
                              heightPixels);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, _keptFramebuffer.Get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  _keptColor.Get());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _keptWidth = widthPixels;
        _keptHeight = heightPixels;
    }
    // A copy on the GPU: reading pixels back is left to the rare frame that is saved.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _keptFramebuffer.Get());
    // Discards errors raised earlier, so the one taken after the blit belongs to the blit.
    gl::TakeError();
    glBlitFramebuffer(0, 0, widthPixels, heightPixels, 0, 0, widthPixels, heightPixels,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const GLenum error = gl::TakeError();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A failed copy also drops the frame kept before it, so LastFrame returns an empty one instead
    // of a stale picture.
    _hasKeptFrame = error == GL_NO_ERROR;
    if (error != GL_NO_ERROR && !_reportedKeepFailure) {
        _reportedKeepFailure = true;
        Log::Warning("the window's frames cannot be copied for screenshots (GL error " +
                     std::to_string(error) + ")");
    }
}

FramePixels GlRenderer::LastFrame() const {
    if (!_hasKeptFrame) {
        return {};
    }
    // Only the read binding is changed and put back to 0; needs the renderer's GL context to be
    // current.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _keptFramebuffer.Get());
    FramePixels frame = ReadFramebuffer(_keptWidth, _keptHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return frame;
}

bool GlRenderer::SaveScreenshot(FileSystem& files, const std::filesystem::path& path) const {
    return WritePng(files, path, LastFrame());
}

} // namespace pulley
