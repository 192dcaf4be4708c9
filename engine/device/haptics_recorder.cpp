/*
 * Stands in for vibration hardware by appending each accepted request to a list, counting it and
 * logging it. The count queries scan that list, so they cover only requests since the last Clear,
 * while the running total keeps growing.
 */
#include "engine/device/haptics_recorder.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace pulley {

void HapticsRecorder::PlayPulse(HapticPulseKind kind, HapticPulseOptions options) {
    // Checked before anything is stored, so a refused kind leaves the records and the total
    // unchanged.
    if (!IsHapticPulseKind(kind)) {
        throw std::invalid_argument(
            fmt::format("no haptic pulse kind {}", static_cast<std::int32_t>(kind)));
    }
    HapticRecord record;
    record.type = HapticRecord::Type::Pulse;
    record.kind = kind;
    record.pulseOptions = options;
    _records.push_back(record);
    ++_playedTotal;
    Log::Info(fmt::format("Haptic pulse {}", HapticPulseKindName(kind)));
}

void HapticsRecorder::PlayContinuous(ContinuousHaptic haptic, ContinuousHapticOptions options) {
    HapticRecord record;
    record.type = HapticRecord::Type::Continuous;
    // Clamped before storing, so the record and the log line show the same values: an intensity of
    // 1.5 appears as 1 in both.
    record.continuous = ClampContinuousHaptic(haptic);
    record.continuousOptions = options;
    _records.push_back(record);
    ++_playedTotal;
    Log::Info(fmt::format("Continuous haptic: intensity {}, sharpness {}, {} s",
                          record.continuous.intensity, record.continuous.sharpness,
                          record.continuous.durationSeconds));
}

std::size_t HapticsRecorder::PulseCount(HapticPulseKind kind) const {
    return static_cast<std::size_t>(std::count_if(_records.begin(), _records.end(), [&](auto& r) {
        // The type must be tested too: a continuous record keeps the default kind None and would
        // otherwise count as a None pulse.
        return r.type == HapticRecord::Type::Pulse && r.kind == kind;
    }));
}

std::size_t HapticsRecorder::ContinuousCount() const {
    return static_cast<std::size_t>(std::count_if(_records.begin(), _records.end(), [](auto& r) {
        return r.type == HapticRecord::Type::Continuous;
    }));
}

} // namespace pulley
