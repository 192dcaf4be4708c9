#include "engine/platform/web/web_backend.h"

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/input/input_server.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <exception>
#include <memory>

// web_page.js
extern "C" {
int skyqueue_window_width();
int skyqueue_window_height();
}

namespace pulley {

namespace {

SdlSettings WindowSettingsOf(const WebSettings& settings, const CanvasLayout& layout) {
    SdlSettings window;
    window.title = settings.title;
    window.windowWidth = layout.cssWidth;
    window.windowHeight = layout.cssHeight;
    // The page sizes the canvas (FitToWindow); SDL's own resizing would fill the window.
    window.resizable = false;
    // The animation frames pace the loop: no sleeping, no swap interval.
    window.vsync = false;
    window.paceFrames = false;
    window.keepFrames = false;
    window.multisamples = settings.multisamples;
    window.fixedDeltaSeconds = settings.fixedDeltaSeconds;
    window.debugPanel = settings.debugPanel;
    window.renderer = settings.renderer;
    // Browsers want audio buffers of 1024 frames or more.
    window.audioSettings.bufferFrames = 1024;
    return window;
}

CanvasLayout CurrentLayout(const WebSettings& settings) {
    return FitCanvas(skyqueue_window_width(), skyqueue_window_height(),
                     emscripten_get_device_pixel_ratio(), settings.widestAspect);
}

struct FrameLoop {
    std::function<bool()> frame;
};

EM_BOOL OnAnimationFrame(double, void* data) {
    auto* loop = static_cast<FrameLoop*>(data);
    bool more = false;
    try {
        more = loop->frame();
    } catch (const std::exception& e) {
        Log::Error(std::string("the frame loop stopped: ") + e.what());
    }
    if (!more) {
        // The loop owned itself since RunOnAnimationFrames; this was its last frame.
        std::unique_ptr<FrameLoop> owned(loop);
        return EM_FALSE;
    }
    return EM_TRUE;
}

} // namespace

WebBackend::WebBackend(World& world, WebSettings settings, FileSystem& files)
    : _world(world)
    , _settings(std::move(settings))
    , _window(world, WindowSettingsOf(_settings, CurrentLayout(_settings)), files)
    , _layout(CurrentLayout(_settings)) {
    // A browser starts a page's audio suspended until the player touches, clicks or types; what
    // the game plays before that is dropped rather than heard all at once afterwards. SDL resumes
    // the browser's side from that first event's handler.
    if (AudioServer* audio = _world.FindServer<AudioServer>()) {
        audio->SetPaused(AudioPause::UserGesture, true);
        _awaitingGesture = true;
        _pageAudio = std::make_unique<PageAudio>(*audio);
    }
}

void WebBackend::FitToWindow() {
    const CanvasLayout layout = CurrentLayout(_settings);
    if (layout.cssWidth != _layout.cssWidth || layout.cssHeight != _layout.cssHeight) {
        SDL_SetWindowSize(_window.WindowHandle(), layout.cssWidth, layout.cssHeight);
    }
    _layout = layout;
}

void WebBackend::StepFrame() {
    FitToWindow();
    _window.StepFrame();
    if (_awaitingGesture) {
        // Touches reach the state as the pointer too (SDL's mouse events for the first finger).
        const InputState& input = _world.GetServer<InputServer>().State();
        if (input.GetMouseButtonDown(0) || input.AnyKeyDown()) {
            _world.GetServer<AudioServer>().SetPaused(AudioPause::UserGesture, false);
            _awaitingGesture = false;
        }
    }
    if (_pageAudio) {
        _pageAudio->Update();
    }
}

void RunOnAnimationFrames(std::function<bool()> frame) {
    auto loop = std::make_unique<FrameLoop>(FrameLoop{std::move(frame)});
    emscripten_request_animation_frame_loop(&OnAnimationFrame, loop.release());
}

} // namespace pulley
