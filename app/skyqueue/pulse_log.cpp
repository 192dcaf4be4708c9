#include "app/skyqueue/pulse_log.h"

#include <fmt/format.h>

#include <stdexcept>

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

void PulseLog::Follow(std::span<const pulley::HapticRecord> records, double nowSeconds) {
    if (records.size() < _taken) {
        _taken = 0;
    }
    for (std::size_t i = _taken; i < records.size(); ++i) {
        _entries.push_back({nowSeconds, records[i]});
        if (_entries.size() > _capacity) {
            _entries.pop_front();
        }
        ++_total;
    }
    _taken = records.size();
}

} // namespace skyqueue
