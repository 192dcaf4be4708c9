/*
 * Checks, names and clamps haptic requests, so that devices share the same limits.
 */
#include "engine/device/haptics_device.h"

#include <algorithm>
#include <cmath>

namespace pulley {

namespace {

// Indexed by the enumeration's value, so the order must match HapticPulseKind.
constexpr std::array<std::string_view, kHapticPulseKindCount> kNames = {
    "Selection",    "Success",     "Warning",     "Failure",    "LightImpact",
    "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None",
};

float Unit(float value) {
    // NaN is handled first because std::clamp would return it unchanged.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

bool IsHapticPulseKind(HapticPulseKind kind) {
    const auto value = static_cast<std::int32_t>(kind);
    return value >= 0 && value < kHapticPulseKindCount;
}

std::string_view HapticPulseKindName(HapticPulseKind kind) {
    // The check keeps a value cast from an arbitrary integer from indexing past the table.
    return IsHapticPulseKind(kind) ? kNames[static_cast<std::size_t>(kind)] : "unknown";
}

ContinuousHaptic ClampContinuousHaptic(ContinuousHaptic haptic) {
    haptic.intensity = Unit(haptic.intensity);
    haptic.sharpness = Unit(haptic.sharpness);
    // Comparing with > sends NaN to 0 as well, since that comparison is false for NaN.
    haptic.durationSeconds = haptic.durationSeconds > 0.0f ? haptic.durationSeconds : 0.0f;
    return haptic;
}

} // namespace pulley
