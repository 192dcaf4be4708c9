/*
 * Advances the scaled, unscaled and real clocks once per frame.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pulley {

void Clock::SetTimeScale(float scale) {
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        throw std::invalid_argument("time scale must be finite and not negative");
    }
    _timeScale = scale;
}

void Clock::SetFixedDeltaTime(float seconds) {
    // Negated so that NaN, for which > is false, is rejected too.
    if (!(seconds > 0.0f)) {
        throw std::invalid_argument("fixed delta time must be positive");
    }
    _fixedDeltaTime = seconds;
}

double Clock::TargetFrameIntervalSeconds() const {
    return 1.0 / (_targetFrameRate > 0 ? _targetFrameRate : 60);
}

void Clock::BeginFrame(double unscaledDeltaSeconds, double realtimeSeconds) {
    unscaledDeltaSeconds = std::max(0.0, unscaledDeltaSeconds);
    ++_frameCount;
    _unscaledDeltaTime = unscaledDeltaSeconds;
    _unscaledTime += unscaledDeltaSeconds;
    // Clamped before scaling: with maximum 1/3 and scale 0.5, a 1 s frame adds 1/6 s here but 1 s
    // to unscaled time.
    _deltaTime = std::min<double>(unscaledDeltaSeconds, _maximumDeltaTime) * _timeScale;
    _time += _deltaTime;
    // Keeps real time from running backwards.
    _realtime = std::max(_realtime, realtimeSeconds);
}

} // namespace pulley
