// HapticsDevice: the device's vibration hardware, as a haptics library offers it: short pulses of
// ten kinds and continuous vibrations.
//
// Requests are played with the device's defaults: no plain vibration where the device has no such
// pulse and no game-controller rumble, unless the options ask for them. The desktop build has no
// vibration hardware; its device is a HapticsRecorder (haptics_recorder.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pulley {

/// The pulse kinds, numbered as callers pass them.
enum class HapticPulseKind : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9, // plays nothing
};
inline constexpr int kHapticPulseKindCount = 10;

/// "Selection", ..., "None"; the number for a value outside the enumeration.
std::string_view HapticPulseKindName(HapticPulseKind kind);
/// True for the ten values above.
bool IsHapticPulseKind(HapticPulseKind kind);

struct HapticPulseOptions {
    /// Play a plain vibration on devices without this pulse. Default false.
    bool fallBackToVibration = false;
    /// Also rumble a connected game controller. Default false.
    bool rumbleControllers = false;
};

struct ContinuousHaptic {
    /// Strength, 0..1 (clamped; NaN counts as 0).
    float intensity = 1.0f;
    /// Crisp (1) to dull (0), 0..1 (clamped; NaN counts as 0).
    float sharpness = 0.5f;
    /// Seconds; negative or NaN counts as 0.
    float durationSeconds = 0.0f;
};

struct ContinuousHapticOptions {
    /// Play a pulse instead on devices that cannot vibrate continuously. Default false.
    bool fallBackToPulse = false;
    /// Also rumble a connected game controller. Default false.
    bool rumbleControllers = false;
};

/// `haptic` with intensity and sharpness clamped to 0..1 and the duration to >= 0.
ContinuousHaptic ClampContinuousHaptic(ContinuousHaptic haptic);

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    /// Plays one pulse. Throws std::invalid_argument for a kind outside the enumeration.
    virtual void PlayPulse(HapticPulseKind kind, HapticPulseOptions options = {}) = 0;
    /// Plays one continuous vibration (values clamped, see ContinuousHaptic).
    virtual void PlayContinuous(ContinuousHaptic haptic, ContinuousHapticOptions options = {}) = 0;
};

} // namespace pulley
