// TrafficCounter: what a run handed to the network side: the events given to the event sender
// (counted and listed by an interceptor on it), and the session pings seen going out.
//
// It attaches once the game coordinator is Ready. The coordinator's start-up sends exactly one
// "application_start" before it reports Ready, so that one is counted without being seen.
// A ping is counted when a request other than an event post is seen in flight at the end of a
// frame after none was: pings never overlap (the next one waits for the last to end, then 10 s),
// and a request sent during a frame can end no earlier than the next frame's network phase. A
// ping that starts while an event post waits between two tries is not seen.
#pragma once

#include "app/skyqueue/run_summary.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pulley {
class World;
}

namespace skyqueue {

class TrafficCounter {
public:
    explicit TrafficCounter(pulley::World& world);
    ~TrafficCounter();
    TrafficCounter(const TrafficCounter&) = delete;
    TrafficCounter& operator=(const TrafficCounter&) = delete;

    /// Looks at the network side after a frame.
    void AfterFrame();

    std::uint64_t EventsSent() const;
    std::uint64_t PingsSent() const { return _pings; }
    const std::vector<SentEvent>& Events() const;

private:
    struct Recorder;

    pulley::World& _world;
    std::shared_ptr<Recorder> _recorder;
    bool _attached = false;
    bool _pingInFlight = false;
    std::uint64_t _pings = 0;
};

} // namespace skyqueue
