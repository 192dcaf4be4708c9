// The drain at the end of a run: keep stepping frames until the events of the run have been
// handed to the network and answered, for a bounded time, then keep what is left on disk.
//
//   DrainResult result = DrainEvents(coordinator, world.GetClock(), [&] { backend.StepFrame(); });
#pragma once

#include "engine/core/clock.h"

#include <cstddef>
#include <functional>

namespace Talvo::Kit::EventKit {

/// Something that sends events in the background (the event sender, the coordinator).
class Drainable {
public:
    virtual ~Drainable() = default;
    /// No send job scheduled and no post in flight.
    virtual bool IsIdle() const = 0;
    /// Ends everything at once: stops the send job, aborts the posts in flight and puts their
    /// batches back in the persisted queue (each event in its place, oldest first), and persists
    /// the events still waiting in memory; the event file, which already holds them all, is
    /// rewritten when the 300-event bound dropped some. Returns the number of events it moved to
    /// the persisted queue.
    virtual std::size_t AbortInFlightAndRequeue() = 0;
};

struct DrainResult {
    /// Idle before the limit.
    bool idle = false;
    /// Unscaled seconds the drain stepped.
    double seconds = 0.0;
    /// Frames stepped.
    long frames = 0;
    /// Events the final AbortInFlightAndRequeue moved to the persisted queue.
    std::size_t keptEvents = 0;
};

/// The same drain one frame at a time, for a frame loop the caller does not own:
///
///   EventDrain drain(coordinator, clock);
///   while (drain.WantsFrame()) { StepFrame(); drain.FrameStepped(); }
///   DrainResult result = drain.Finish();
class EventDrain {
public:
    EventDrain(Drainable& drainable, const pulley::Clock& clock, double limitSeconds = 10.0);
    /// Not idle yet and within the limit.
    bool WantsFrame() const;
    void FrameStepped() { ++_frames; }
    /// Calls AbortInFlightAndRequeue; call it once, when WantsFrame has said no.
    DrainResult Finish();

private:
    Drainable& _drainable;
    const pulley::Clock& _clock;
    double _limitSeconds;
    double _start;
    long _frames = 0;
};

/// Calls `stepFrame` until `drainable` is idle or `limitSeconds` (default 10) of unscaled game
/// time have passed on `clock` (unscaled, so a paused game still drains), then calls
/// AbortInFlightAndRequeue. `stepFrame` must advance the clock.
DrainResult DrainEvents(Drainable& drainable, const pulley::Clock& clock,
                        const std::function<void()>& stepFrame, double limitSeconds = 10.0);

} // namespace Talvo::Kit::EventKit
