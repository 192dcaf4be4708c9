// HapticsRecorder: the desktop haptics device. It keeps every request it plays, for tests and the
// debug panel, and writes one information log line per request ("Haptic pulse LightImpact",
// "Continuous haptic: intensity 0.5, sharpness 0.25, 0.2 s").
#pragma once

#include "engine/device/haptics_device.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pulley {

struct HapticRecord {
    enum class Type { Pulse, Continuous };
    Type type = Type::Pulse;
    /// For a pulse.
    HapticPulseKind kind = HapticPulseKind::None;
    HapticPulseOptions pulseOptions;
    /// For a continuous vibration, as played (clamped).
    ContinuousHaptic continuous;
    ContinuousHapticOptions continuousOptions;
};

class HapticsRecorder final : public HapticsDevice {
public:
    void PlayPulse(HapticPulseKind kind, HapticPulseOptions options = {}) override;
    void PlayContinuous(ContinuousHaptic haptic, ContinuousHapticOptions options = {}) override;

    /// Every request played, oldest first.
    const std::vector<HapticRecord>& Records() const { return _records; }
    /// Pulses of `kind` played so far.
    std::size_t PulseCount(HapticPulseKind kind) const;
    std::size_t ContinuousCount() const;
    /// Requests played since the recorder was made; Clear leaves it, so a reader that follows the
    /// record can tell what is new.
    std::uint64_t PlayedTotal() const { return _playedTotal; }
    void Clear() { _records.clear(); }

private:
    std::vector<HapticRecord> _records;
    std::uint64_t _playedTotal = 0;
};

} // namespace pulley
