// Clock: the frame clocks a world samples at the start of every frame.
//
// Scaled time follows the time scale; unscaled time does not. Real time is wall time since
// start-up, except under fixed-delta stepping, where every clock (real time included) advances by
// the fixed delta per frame so a run is reproducible.
#pragma once

#include <cstdint>

namespace pulley {

class Clock {
public:
    /// Seconds of scaled time at the start of this frame.
    float Time() const { return static_cast<float>(_time); }
    double TimeAsDouble() const { return _time; }
    /// Scaled seconds since the previous frame (0 while the time scale is 0); at most
    /// MaximumDeltaTime.
    float DeltaTime() const { return static_cast<float>(_deltaTime); }
    float UnscaledTime() const { return static_cast<float>(_unscaledTime); }
    double UnscaledTimeAsDouble() const { return _unscaledTime; }
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
    /// Seconds since start-up, sampled at the start of this frame.
    double RealtimeSinceStartup() const { return _realtime; }
    /// Frames begun so far; the first frame is 1.
    std::int64_t FrameCount() const { return _frameCount; }

    /// Multiplier of scaled time; 0 freezes scaled clocks (and scaled routine waits). Default 1.
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale);

    /// Frames per second the pacing backends aim for; -1 (default) means the platform default (60).
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    /// The frame interval real-time pacing uses, from TargetFrameRate.
    double TargetFrameIntervalSeconds() const;

    /// Scaled seconds of one physics step. Default 0.02.
    float FixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds);

    /// Longest scaled frame delta; a slower frame is clamped so physics does not spiral. Default
    /// 1/3 s.
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

    /// Starts a frame: unscaledDelta seconds passed since the previous one; realtime is seconds
    /// since start-up. Called by the world, once per frame.
    void BeginFrame(double unscaledDeltaSeconds, double realtimeSeconds);

private:
    double _time = 0.0;
    double _deltaTime = 0.0;
    double _unscaledTime = 0.0;
    double _unscaledDeltaTime = 0.0;
    double _realtime = 0.0;
    std::int64_t _frameCount = 0;
    float _timeScale = 1.0f;
    int _targetFrameRate = -1;
    float _fixedDeltaTime = 0.02f;
    float _maximumDeltaTime = 1.0f / 3.0f;
};

} // namespace pulley
