/*
 * Steps frames while a Drainable is busy and time remains, then has it requeue what is left and
 * reports how the drain ended.
 */
#include "event-kit/event_drain.h"

namespace Talvo::Kit::EventKit {

EventDrain::EventDrain(Drainable& drainable, const pulley::Clock& clock, double limitSeconds)
    : _drainable(drainable)
    , _clock(clock)
    , _limitSeconds(limitSeconds)
    , _start(clock.UnscaledTimeAsDouble()) {}

bool EventDrain::WantsFrame() const {
    // Fixed deltas add up with rounding (0.1 * 100 is not 10 exactly): allow for the last bit.
    constexpr double kTolerance = 1e-9;
    // Without the tolerance, a hundred 0.1 steps sum to just under 10 and a 10-second limit would
    // admit a 101st frame.
    return !_drainable.IsIdle() &&
           _clock.UnscaledTimeAsDouble() - _start + kTolerance < _limitSeconds;
}

DrainResult EventDrain::Finish() {
    DrainResult result;
    // Read before the abort below, which ends all sending and could make a timed-out drain look
    // idle.
    result.idle = _drainable.IsIdle();
    result.seconds = _clock.UnscaledTimeAsDouble() - _start;
    result.frames = _frames;
    result.keptEvents = _drainable.AbortInFlightAndRequeue();
    return result;
}

DrainResult DrainEvents(Drainable& drainable, const pulley::Clock& clock,
                        const std::function<void()>& stepFrame, double limitSeconds) {
    EventDrain drain(drainable, clock, limitSeconds);
    // Already idle or a limit of 0 means no frames, yet Finish still runs.
    while (drain.WantsFrame()) {
        stepFrame();
        drain.FrameStepped();
    }
    return drain.Finish();
}

} // namespace Talvo::Kit::EventKit
