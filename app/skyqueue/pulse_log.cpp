/*
 * Copies a device's new haptic requests into a bounded queue and describes a request as text.
 * Follow compares the device's running total with the one from the last look to tell which records
 * are new.
 */
#include "app/skyqueue/pulse_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace skyqueue {

std::string DescribeHaptic(const pulley::HapticRecord& record) {
    if (record.type == pulley::HapticRecord::Type::Pulse) {
        return std::string(pulley::HapticPulseKindName(record.kind));
    }
    return fmt::format("continuous {:.2f} (sharpness {:.2f}) {:.2f} s", record.continuous.intensity,
                       record.continuous.sharpness, record.continuous.durationSeconds);
}

PulseLog::PulseLog(std::size_t capacity)
    : _capacity(capacity) {
    if (capacity == 0) {
        throw std::invalid_argument("a pulse log keeps at least one request");
    }
}

void PulseLog::Follow(const pulley::HapticsRecorder& device, double nowSeconds) {
    const std::vector<pulley::HapticRecord>& records = device.Records();
    const std::uint64_t fresh = device.PlayedTotal() - _total;
    // The device may hold fewer records than it has played: with 5 new requests and 2 records
    // left, both are copied and the total still rises by 5.
    const std::size_t kept =
        static_cast<std::size_t>(std::min<std::uint64_t>(fresh, records.size()));
    for (std::size_t i = records.size() - kept; i < records.size(); ++i) {
        _entries.push_back({nowSeconds, records[i]});
        // Trimming after each push keeps the newest entries, oldest first.
        if (_entries.size() > _capacity) {
            _entries.pop_front();
        }
    }
    _total = device.PlayedTotal();
}

} // namespace skyqueue
