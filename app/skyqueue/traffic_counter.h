// TrafficCounter: what a run handed to the network side: the events given to the event sender
// and the session pings that went out.
//
// Events are the sender's own count of the events it built. Their types and level ids are
// listed by an interceptor attached once the game coordinator is Ready, so the events of the
// coordinator's start-up ("application_start", and an advertising identifier already known) are
// counted but not listed. Pings are the requests sent to one of the session endpoints, seen by a
// send observer on the network server (a ping refused while offline is not counted).
#pragma once

#include "app/skyqueue/run_summary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pulley {
class World;
}

namespace skyqueue {

class TrafficCounter {
public:
    /// Watches `world`'s network server (when it has one) from now on.
    explicit TrafficCounter(pulley::World& world);
    ~TrafficCounter();
    TrafficCounter(const TrafficCounter&) = delete;
    TrafficCounter& operator=(const TrafficCounter&) = delete;

    /// Looks at the event sender after a frame.
    void AfterFrame();

    std::uint64_t EventsSent() const { return _eventsSent; }
    std::uint64_t PingsSent() const { return _pings; }
    const std::vector<SentEvent>& Events() const;

private:
    struct Recorder;

    pulley::World& _world;
    std::shared_ptr<Recorder> _recorder;
    std::vector<std::string> _pingUrls;
    int _observerId = 0;
    bool _attached = false;
    std::uint64_t _eventsSent = 0;
    std::uint64_t _pings = 0;
};

} // namespace skyqueue
