// PulseLog: the latest haptic requests of a run, each with the time it was seen, for the debug
// panel. The desktop haptics device only records what it is asked to play; the log follows that
// record after each frame and keeps a bounded ring of the newest requests.
#pragma once

#include "engine/device/haptics_recorder.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>

namespace skyqueue {

struct PulseEntry {
    /// Unscaled game seconds of the frame after which the request was seen.
    double timeSeconds = 0.0;
    pulley::HapticRecord record;
};

/// "LightImpact" for a pulse; "continuous 0.50 (sharpness 0.25) 0.20 s" for a vibration.
std::string DescribeHaptic(const pulley::HapticRecord& record);

class PulseLog {
public:
    /// Keeps the newest `capacity` requests (default 8). Throws std::invalid_argument for 0.
    explicit PulseLog(std::size_t capacity = 8);

    /// Takes the requests of `records` (the device's whole record, oldest first) not taken yet,
    /// stamped `nowSeconds`. A record shorter than what was taken means the device was cleared:
    /// all of it is new then.
    void Follow(std::span<const pulley::HapticRecord> records, double nowSeconds);

    /// The kept requests, oldest first.
    const std::deque<PulseEntry>& Entries() const { return _entries; }
    /// Requests taken so far, including those that fell out of the ring.
    std::uint64_t TotalSeen() const { return _total; }
    std::size_t Capacity() const { return _capacity; }

private:
    std::size_t _capacity;
    std::deque<PulseEntry> _entries;
    std::size_t _taken = 0;
    std::uint64_t _total = 0;
};

} // namespace skyqueue
