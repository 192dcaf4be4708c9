/*
 * Drives a World frame by frame from a window. The constructor hooks Pump into the input server
 * and Render into the world's render phase, so StepFrame itself just works out the delta and calls
 * World::Step. Pump leaves the current window metrics in the translator, and Render takes its
 * drawable size from there. Render in turn leaves the swap time in _swapMilliseconds, which
 * StepFrame subtracts once the step returns.
 */
#include "engine/platform/sdl/sdl_backend.h"

#include "engine/audio/audio_server.h"
#include "engine/platform/sdl/debug_panel.h"
#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <numeric>
#include <thread>

namespace pulley {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Length of the frame-rate average, in frames: about one second at 60 frames per second.
constexpr std::size_t kIntervalsKept = 60;

double MillisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

SdlWindowSettings WindowSettingsOf(const SdlSettings& settings) {
    return {settings.title,     settings.windowWidth, settings.windowHeight,
            settings.resizable, settings.vsync,       settings.multisamples};
}

} // namespace

// Members initialise in declaration order: _settings is in place before the window reads it, and
// the window's context exists before the renderer is built.
SdlBackend::SdlBackend(World& world, SdlSettings settings, FileSystem& files)
    : _world(world)
    , _input(world.GetServer<InputServer>())
    , _settings(std::move(settings))
    , _files(files)
    , _window(std::make_unique<SdlWindow>(WindowSettingsOf(_settings)))
    , _renderer(std::make_unique<GlRenderer>(files, _settings.renderer))
    , _start(SteadyClock::now())
    , _lastFrame(_start) {
    if (_settings.debugPanel) {
        _panel = std::make_unique<DebugPanel>(world, _window->Handle(), _window->Context());
    }
    if (AudioServer* audio = _world.FindServer<AudioServer>();
        audio != nullptr && _settings.audio) {
        _audio = SdlAudioDevice::Open(*audio, _settings.audioSettings);
    }
    InputState& state = _input.State();
    state.SetMousePresent(true);
    state.SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    // Gives the state a screen size before the first pump, so code that runs ahead of the first
    // frame can read it.
    RefreshScreen(state);
    // Both hooks capture this, so the destructor has to detach them.
    _input.SetPump([this](InputState& s) { Pump(s); });
    _renderPhaseId =
        _world.AddPhaseCallback(FramePhase::Render, "sdl.render", [this] { Render(); });
}

// Audio closes first because its callback reads the world's audio server. The hooks are then
// removed while the members they use still exist, which needs a world that is still alive.
SdlBackend::~SdlBackend() {
    _audio.reset();
    _world.RemovePhaseCallback(_renderPhaseId);
    _input.SetPump(nullptr);
}

SDL_Window* SdlBackend::WindowHandle() const {
    return _window->Handle();
}

bool SdlBackend::VsyncEnabled() const {
    return _window->VsyncEnabled();
}

void SdlBackend::RefreshScreen(InputState& state) {
    const WindowMetrics metrics = _window->Metrics();
    // A reference to the translator's own metrics, so SetMetrics must stay last: called earlier,
    // it would make the comparison find no change.
    const WindowMetrics& known = _translator.Metrics();
    if (metrics.drawableWidth != known.drawableWidth ||
        metrics.drawableHeight != known.drawableHeight || state.ScreenWidth() == 0) {
        state.SetScreen(metrics.drawableWidth, metrics.drawableHeight, _window->Dpi());
    }
    _translator.SetMetrics(metrics);
}

void SdlBackend::Pump(InputState& state) {
    if (_panel != nullptr) {
        _panel->RunPendingAction();
    }
    RefreshScreen(state);
    // Sampled once, before the loop, so every event of this pump is judged by the same capture
    // state.
    const bool pointerCaptured = _panel != nullptr && _panel->CapturesPointer();
    const bool keyboardCaptured = _panel != nullptr && _panel->CapturesKeyboard();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (_panel != nullptr) {
            _panel->ProcessEvent(event);
        }
        // Sets a flag and keeps draining the queue; the current frame still finishes, and RunUntil
        // stops before the next one.
        if (event.type == SDL_QUIT) {
            _quitRequested = true;
            continue;
        }
        // Refreshed in mid-queue so that mouse and touch events behind the resize are converted
        // with the new size.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            RefreshScreen(state);
        }
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                              event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) {
            PauseAudio(AudioPause::Focus, event.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
        }
        if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
            PauseAudio(AudioPause::Background, event.type == SDL_APP_WILLENTERBACKGROUND);
        }
        // A hidden window (minimised; in a browser, a page in a tab not shown) is in the
        // background too.
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                                              event.window.event == SDL_WINDOWEVENT_SHOWN)) {
            PauseAudio(AudioPause::Background, event.window.event == SDL_WINDOWEVENT_HIDDEN);
        }
        // Key repeats are skipped, or holding the key would flip the panel on and off.
        if (_panel != nullptr && event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
            (event.key.keysym.scancode == SDL_SCANCODE_F1 ||
             event.key.keysym.scancode == SDL_SCANCODE_GRAVE)) {
            _panel->Toggle();
        }
        _translator.Feed(event, state, pointerCaptured, keyboardCaptured);
    }
    _script.Feed(state, _world.GetClock().UnscaledTimeAsDouble());
}

// Looks the server up on each call and does nothing in a world without one.
void SdlBackend::PauseAudio(AudioPause reason, bool paused) {
    if (AudioServer* audio = _world.FindServer<AudioServer>()) {
        audio->SetPaused(reason, paused);
    }
}

void SdlBackend::Render() {
    const WindowMetrics& metrics = _translator.Metrics();
    _renderer->Draw(_world, metrics.drawableWidth, metrics.drawableHeight);
    if (_panel != nullptr && _panel->Visible()) {
        FrameStats stats;
        stats.frameMilliseconds = _frameMilliseconds;
        if (!_frameIntervalsMilliseconds.empty()) {
            const double total = std::accumulate(_frameIntervalsMilliseconds.begin(),
                                                 _frameIntervalsMilliseconds.end(), 0.0);
            // Frames divided by total time, not a mean of rates: intervals of 16 and 34 ms give
            // 2000 / 50 = 40. A zero total yields 0 instead of a division by zero.
            stats.framesPerSecond =
                total > 0.0
                    ? 1000.0 * static_cast<double>(_frameIntervalsMilliseconds.size()) / total
                    : 0.0;
        }
        stats.drawableWidth = metrics.drawableWidth;
        stats.drawableHeight = metrics.drawableHeight;
        stats.vsync = _window->VsyncEnabled();
        _panel->Draw(stats);
    }
    // Copied after the panel is drawn, so screenshots include it, and before the swap, after which
    // the back buffer's contents are undefined.
    if (_settings.keepFrames) {
        _renderer->KeepFrame(metrics.drawableWidth, metrics.drawableHeight);
    }
    const auto swapStart = SteadyClock::now();
    _window->Swap();
    _swapMilliseconds = MillisecondsSince(swapStart);
}

void SdlBackend::StepFrame() {
    // The deadline counts from the previous frame's start, so work already done shortens the
    // sleep: at 60 frames per second, 10 ms of work leaves about 6.7 ms. A late frame does not
    // sleep.
    if (!_settings.fixedDeltaSeconds && _settings.paceFrames) {
        std::this_thread::sleep_until(
            _lastFrame +
            std::chrono::duration_cast<SteadyClock::duration>(
                std::chrono::duration<double>(_world.GetClock().TargetFrameIntervalSeconds())));
    }
    const auto now = SteadyClock::now();
    const double sinceLast = std::chrono::duration<double>(now - _lastFrame).count();
    double delta = sinceLast;
    if (_settings.fixedDeltaSeconds) {
        delta = *_settings.fixedDeltaSeconds;
        _realtime += delta;
    } else {
        _realtime = std::chrono::duration<double>(now - _start).count();
    }
    _lastFrame = now;
    // Measured time even under a fixed delta, so the panel shows the real frame rate.
    _frameIntervalsMilliseconds.push_back(1000.0 * sinceLast);
    if (_frameIntervalsMilliseconds.size() > kIntervalsKept) {
        _frameIntervalsMilliseconds.erase(_frameIntervalsMilliseconds.begin());
    }
    // Cleared so that a step that never reaches Render does not subtract the previous frame's
    // swap.
    _swapMilliseconds = 0.0;
    _world.Step(delta, _realtime);
    _frameMilliseconds.push_back(std::max(0.0, MillisecondsSince(now) - _swapMilliseconds));
}

std::int64_t SdlBackend::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
    std::int64_t frames = 0;
    // Tested before each frame, so the result can be 0; done() is not called once the limit or a
    // quit request has ended the loop.
    while (frames < maxFrames && !_quitRequested && !done()) {
        StepFrame();
        ++frames;
    }
    return frames;
}

// A quit request still ends the run early, so the result may be less than asked for.
std::int64_t SdlBackend::RunFrames(std::int64_t frames) {
    return RunUntil([] { return false; }, frames);
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& path) const {
    return _renderer->SaveScreenshot(_files, path);
}

FramePixels SdlBackend::LastFrame() const {
    return _renderer->LastFrame();
}

} // namespace pulley
