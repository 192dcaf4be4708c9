// SdlBackend: runs a world in a window: SDL2 for the window and input, OpenGL ES 3 for drawing,
// Dear ImGui for the debug panel. The windowed counterpart of HeadlessBackend.
//
// Implements:
//   init/shutdown  the window and its GL ES 3 context, the renderer and the debug panel, for the
//                  backend's lifetime (RAII); destroy the backend before its world
//   pump           the input phase's events: SDL events through SdlInputTranslator, then the
//                  scripted input due by unscaled time; the screen (drawable size and density)
//                  before them; a quit request (window closed) sets QuitRequested
//   submit         the render phase: GlRenderer draws the world, the debug panel goes on top,
//                  the frame is kept for screenshots, then the buffers swap
//   pacing         a fixed delta per frame (every clock, real time included, advances by exactly
//                  that delta, so scripted windowed runs are reproducible) or real time at the
//                  world's target frame rate (60 by default); vsync when the driver allows it
//   record         compute milliseconds per frame, the buffer swap excluded (vsync waits there)
//   sound          when the world has an AudioServer, SDL's default audio output plays it
//                  (SdlAudioDevice); the output pauses while the window has lost the focus, is
//                  hidden or the app is in the background
//
//   SdlSettings settings;
//   settings.title = "Sky Queue";
//   SdlBackend backend(world, settings);
//   backend.RunUntil([&] { return backend.QuitRequested(); }, maxFrames);
#pragma once

#include "engine/core/file_system.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/sdl/gl_renderer.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl_audio/sdl_audio_device.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace pulley {

class DebugPanel;
class SdlWindow;
enum class AudioPause : std::uint32_t;

struct SdlSettings {
    std::string title = "Pulley";
    /// Window size in points; portrait 9:16 by default. The drawable may be larger on
    /// high-density screens; the input state and screenshots use the drawable's pixels.
    int windowWidth = 540;
    int windowHeight = 960;
    bool resizable = true;
    /// Waits for the display's refresh at each swap where the driver supports it.
    bool vsync = true;
    /// Samples per pixel for anti-aliasing (0: none); dropped where the driver has no such visual.
    int multisamples = 4;
    /// Seconds per frame; nullopt (the default) paces frames to real time at the world's target
    /// frame rate.
    std::optional<double> fixedDeltaSeconds;
    /// Under real-time pacing, sleeps until the next frame is due; false where something else
    /// paces the loop (a browser's animation frames).
    bool paceFrames = true;
    /// Copies every finished frame on the GPU, so a screenshot can be saved at any time; off
    /// where none is (a browser page: the copy's error check stalls WebGL's pipeline).
    bool keepFrames = true;
    /// Creates the Dear ImGui debug panel (hidden until F1 or Backquote).
    bool debugPanel = true;
    GlRendererSettings renderer;
    /// Plays the world's AudioServer (if it has one) on SDL's default output.
    bool audio = true;
    SdlAudioSettings audioSettings;
};

class SdlBackend {
public:
    /// Opens the window and becomes the world's input pump and renderer. The world must have an
    /// InputServer. Reads the font and sprite table through `files`. Throws std::runtime_error
    /// when no window or GL ES 3 context can be had (no display), std::logic_error without an
    /// InputServer, and ContentError for a malformed sprite table.
    SdlBackend(World& world, SdlSettings settings = {}, FileSystem& files = DefaultFileSystem());
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    /// Events fed by time of unscaled seconds since the run started, after the window's events.
    void SetScript(ScriptedInput script) { _script = std::move(script); }
    ScriptedInput& Script() { return _script; }

    /// Runs one frame (paced in real-time mode).
    void StepFrame();
    /// Runs frames until `done()` is true, the window is asked to close, or `maxFrames` ran;
    /// returns the frames run.
    std::int64_t RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);
    std::int64_t RunFrames(std::int64_t frames);

    /// The window was asked to close (its close button, the system's quit).
    bool QuitRequested() const { return _quitRequested; }
    void RequestQuit() { _quitRequested = true; }

    /// Writes the last drawn frame as a PNG at the drawable size; false before the first frame
    /// or when the file cannot be written (logged).
    bool SaveScreenshot(const std::filesystem::path& path) const;
    /// The last drawn frame's pixels (empty before the first frame).
    FramePixels LastFrame() const;

    /// Drawable size in pixels: the screen the input state reports.
    int DrawableWidth() const { return _translator.Metrics().drawableWidth; }
    int DrawableHeight() const { return _translator.Metrics().drawableHeight; }
    bool VsyncEnabled() const;

    /// Compute milliseconds of each frame so far (pacing sleeps and the buffer swap excluded).
    const std::vector<double>& FrameMilliseconds() const { return _frameMilliseconds; }
    double RealtimeSeconds() const { return _realtime; }

    /// The SDL window (to resize it, set its icon, ...); owned by the backend.
    SDL_Window* WindowHandle() const;
    GlRenderer& Renderer() { return *_renderer; }
    /// The debug panel, or nullptr when the settings turned it off.
    DebugPanel* Panel() { return _panel.get(); }
    /// The audio output, or nullptr (no AudioServer, audio off, or no device to play on).
    const SdlAudioDevice* Audio() const { return _audio.get(); }

private:
    void Pump(InputState& state);
    void RefreshScreen(InputState& state);
    void Render();
    void PauseAudio(AudioPause reason, bool paused);

    World& _world;
    InputServer& _input;
    SdlSettings _settings;
    FileSystem& _files;
    // Declared in dependency order: the renderer and the panel hold GL objects of the window's
    // context, so they go first.
    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<GlRenderer> _renderer;
    std::unique_ptr<DebugPanel> _panel;
    // Closed before the rest: its callback reads the world's audio server.
    std::unique_ptr<SdlAudioDevice> _audio;
    SdlInputTranslator _translator;
    ScriptedInput _script;
    int _renderPhaseId = 0;
    bool _quitRequested = false;

    double _realtime = 0.0;
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _lastFrame;
    std::vector<double> _frameMilliseconds;
    std::vector<double> _frameIntervalsMilliseconds;
    double _swapMilliseconds = 0.0;
};

} // namespace pulley
