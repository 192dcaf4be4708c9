// HeadlessBackend: runs a world without a window.
//
// Implements: frame pacing (a fixed delta per frame, or real time at the target frame rate),
// the input phase's event pump (scripted input), and a frame-time record. Draws nothing.
//
// With a fixed delta every clock advances by exactly that delta per frame, real time included,
// so two runs with the same seed and script are identical.
#pragma once

#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/input/scripted_input.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pulley {

struct HeadlessSettings {
    /// Seconds per frame; nullopt paces frames to real time at the world's target frame rate.
    std::optional<double> fixedDeltaSeconds = 1.0 / 60.0;
    /// Screen the input state reports (a phone-like portrait screen by default).
    int screenWidthPixels = 1080;
    int screenHeightPixels = 1920;
    float screenDpi = 440.0f;
};

class HeadlessBackend {
public:
    /// The world must have an InputServer; the backend becomes its event pump.
    HeadlessBackend(World& world, HeadlessSettings settings = {});
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    /// Events fed by time of unscaled seconds since the run started.
    void SetScript(ScriptedInput script) { _script = std::move(script); }
    ScriptedInput& Script() { return _script; }

    /// Runs one frame (paced when in real-time mode).
    void StepFrame();
    /// Runs frames until `done()` is true or `maxFrames` ran; returns the frames run.
    std::int64_t RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);
    std::int64_t RunFrames(std::int64_t frames);

    /// Wall milliseconds each frame took to compute (pacing sleeps excluded).
    const std::vector<double>& FrameMilliseconds() const { return _frameMilliseconds; }
    double RealtimeSeconds() const { return _realtime; }

private:
    World& _world;
    InputServer& _input;
    HeadlessSettings _settings;
    ScriptedInput _script;
    double _realtime = 0.0;
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _lastFrame;
    std::vector<double> _frameMilliseconds;
};

} // namespace pulley
