/*
 * Drives a world frame by frame without a window: StepFrame picks a delta, hands it to World::Step
 * together with the real time so far, and records how long that call took. The constructor sets
 * the reported screen and installs a pump that feeds the script by the world's unscaled clock.
 * RunUntil and RunFrames repeat StepFrame and add no timing of their own.
 */
#include "engine/platform/headless/headless_backend.h"

#include <thread>

namespace pulley {

HeadlessBackend::HeadlessBackend(World& world, HeadlessSettings settings)
    : _world(world)
    , _input(world.GetServer<InputServer>())
    , _settings(settings)
    , _start(std::chrono::steady_clock::now())
    , _lastFrame(_start) {
    _input.State().SetScreen(_settings.screenWidthPixels, _settings.screenHeightPixels,
                             _settings.screenDpi);
    _input.SetPump([this](InputState& state) {
        _script.Feed(state, _world.GetClock().UnscaledTimeAsDouble());
    });
}

HeadlessBackend::~HeadlessBackend() {
    // The pump captures this, so it must be taken out before the backend's members go away.
    _input.SetPump(nullptr);
}

void HeadlessBackend::StepFrame() {
    using Clock = std::chrono::steady_clock;
    double delta;
    if (_settings.fixedDeltaSeconds) {
        delta = *_settings.fixedDeltaSeconds;
        _realtime += delta;
    } else {
        // A frame is due one target interval after the previous wake-up. When the work overran,
        // the sleep returns at once and the measured delta carries the extra time.
        const auto due =
            _lastFrame + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                             _world.GetClock().TargetFrameIntervalSeconds()));
        std::this_thread::sleep_until(due);
        const auto now = Clock::now();
        delta = std::chrono::duration<double>(now - _lastFrame).count();
        _lastFrame = now;
        _realtime = std::chrono::duration<double>(now - _start).count();
    }
    const auto began = Clock::now();
    _world.Step(delta, _realtime);
    _frameMilliseconds.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - began).count());
}

std::int64_t HeadlessBackend::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
    std::int64_t frames = 0;
    // done is asked before each frame, so a condition that already holds runs no frames.
    while (frames < maxFrames && !done()) {
        StepFrame();
        ++frames;
    }
    return frames;
}

std::int64_t HeadlessBackend::RunFrames(std::int64_t frames) {
    return RunUntil([] { return false; }, frames);
}

} // namespace pulley
