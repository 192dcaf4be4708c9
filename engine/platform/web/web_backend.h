// WebBackend: runs a world in a browser page, the web build's counterpart of SdlBackend and
// HeadlessBackend.
//
// Implements:
//   frame loop  the browser's animation frames drive it (RunOnAnimationFrames); under real-time
//               pacing each frame's delta is the time since the last one, so the browser's
//               refresh sets the rate; a fixed delta makes runs reproducible as elsewhere
//   drawing     OpenGL ES 3 as WebGL 2 on the page's canvas, through SDL's Emscripten video
//               driver: the window backend's renderer, input translation (mouse and the first
//               finger as the one pointer, every finger as a touch) and debug panel (F1 or
//               Backquote on a keyboard)
//   canvas      kept at the window's size (FitCanvas: full screen on a portrait phone,
//               letterboxed on a landscape screen) with the device pixel ratio
//   sound       the world's AudioServer through SDL's Emscripten audio driver, paused until the
//               first touch, click or key (browsers start audio suspended until then) and while
//               the page is hidden (page_audio.h, which also shows it in window.skyqueueAudio)
// The data folder (indexeddb_file_system.h), HTTP (fetch) and the culture rules (Intl) are the
// web build's versions of the file layer, engine/net and engine/device.
#pragma once

#include "engine/core/file_system.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_backend.h"
#include "engine/platform/web/canvas_layout.h"
#include "engine/platform/web/page_audio.h"

#include <functional>
#include <memory>
#include <optional>

namespace pulley {

struct WebSettings {
    std::string title = "Pulley";
    /// Seconds per frame; nullopt (the default) takes each frame's real time.
    std::optional<double> fixedDeltaSeconds;
    /// Anti-aliasing (WebGL's antialias) when above 0.
    int multisamples = 4;
    bool debugPanel = true;
    /// The widest canvas, width over height (see FitCanvas).
    double widestAspect = 9.0 / 16.0;
    GlRendererSettings renderer;
};

class WebBackend {
public:
    /// Takes the page's canvas and becomes the world's input pump and renderer (see SdlBackend,
    /// whose exceptions it throws).
    WebBackend(World& world, WebSettings settings = {}, FileSystem& files = DefaultFileSystem());

    /// Fits the canvas to the window, then runs one frame.
    void StepFrame();

    SdlBackend& Window() { return _window; }
    const SdlBackend& Window() const { return _window; }
    const CanvasLayout& Layout() const { return _layout; }

private:
    void FitToWindow();

    World& _world;
    WebSettings _settings;
    SdlBackend _window;
    CanvasLayout _layout;
    /// With the world's AudioServer; after the window, which opens the output.
    std::unique_ptr<PageAudio> _pageAudio;
    bool _awaitingGesture = false;
};

/// Calls `frame` on each of the browser's animation frames, from the next one on, until it
/// returns false. Returns at once: the page's event loop runs the frames.
void RunOnAnimationFrames(std::function<bool()> frame);

} // namespace pulley
