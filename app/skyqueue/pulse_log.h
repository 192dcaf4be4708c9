// PulseLog: the latest haptic requests of a run, each with the time it was seen, for the debug
// panel. The desktop haptics device only records what it is asked to play; the log follows that
// record after each frame and keeps a bounded ring of the newest requests.
#pragma once

#include "engine/device/haptics_recorder.h"

#include <cstddef>
#include <cstdint>
#include <deque>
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

    /// Takes the requests `device` played since the last look, stamped `nowSeconds` (those the
    /// device has cleared away since are gone and only counted).
    void Follow(const pulley::HapticsRecorder& device, double nowSeconds);

    /// The kept requests, oldest first.
    const std::deque<PulseEntry>& Entries() const { return _entries; }
    /// Requests the device had played at the last look, including those that fell out of the ring
    /// or were cleared away before it.
    std::uint64_t TotalSeen() const { return _total; }

private:
    std::size_t _capacity;
    std::deque<PulseEntry> _entries;
    std::uint64_t _total = 0;
};

} // namespace skyqueue
