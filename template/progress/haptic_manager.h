// IHapticManager: the game's one gate to the device's vibration.
#pragma once

#include "template/progress/haptic_kind.h"

namespace Talvo::PrototypeTemplate {

class IHapticManager {
public:
    virtual ~IHapticManager() = default;

    /// The player's choice; on unless switched off.
    virtual bool IsHapticOn() const = 0;
    virtual void EnableHaptic() = 0;
    virtual void DisableHaptic() = 0;
    /// One pulse of that kind, subject to the player's choice, the platform switch and the
    /// minimum delay per kind.
    virtual void Haptic(HapticKind hapticType) = 0;
    /// One continuous vibration: intensity and sharpness 0..1, duration in seconds.
    virtual void ContinuousHaptic(float intensity, float sharpness, float duration) = 0;
};

} // namespace Talvo::PrototypeTemplate
