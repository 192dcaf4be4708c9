#include "event-kit/event_drain.h"

namespace Talvo::Kit::EventKit {

DrainResult DrainEvents(Drainable& drainable, const pulley::Clock& clock,
                        const std::function<void()>& stepFrame, double limitSeconds) {
    DrainResult result;
    const double start = clock.UnscaledTimeAsDouble();
    // Fixed deltas add up with rounding (0.1 * 100 is not 10 exactly): allow for the last bit.
    constexpr double kTolerance = 1e-9;
    while (!drainable.IsIdle() &&
           clock.UnscaledTimeAsDouble() - start + kTolerance < limitSeconds) {
        stepFrame();
        ++result.frames;
    }
    result.idle = drainable.IsIdle();
    result.seconds = clock.UnscaledTimeAsDouble() - start;
    result.keptEvents = drainable.AbortInFlightAndRequeue();
    return result;
}

} // namespace Talvo::Kit::EventKit
