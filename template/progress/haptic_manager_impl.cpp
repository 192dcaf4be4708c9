/*
 * Gates each vibration request by the saved on/off choice, the platform switches and a minimum
 * delay on the unscaled clock, then passes it to the device. Switching haptics on or off sets the
 * flag first and then writes the store, and construction takes the same path, so a first run
 * stores the default. One-shot pulses keep a timer per kind while continuous vibrations share one,
 * and neither group delays the other.
 */
#include "template/progress/haptic_manager_impl.h"

#include "base-kit/Utils/precondition.h"
#include "template/progress/saved_value.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Devices::DeviceTarget;

HapticManagerImpl::HapticManagerImpl(
    std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager, bool iOSEnabled,
    bool androidEnabled, float minDelayBetweenHaptics, pulley::HapticsDevice& device,
    const pulley::Clock& clock, pulley::PersistentDataFolder folder)
    : _device(&device)
    , _clock(&clock) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(deviceManager);
    _hapticDataManager =
        std::make_unique<DataManagerImpl>(std::string(HapticsDataFileName), std::move(folder));
    // Needs the store opened just above: it reads the saved choice and writes it straight back
    // through SaveChoice.
    SetHapticFromDataManager();
    _deviceManager = std::move(deviceManager);
    _iOSEnabled = iOSEnabled;
    _androidEnabled = androidEnabled;
    _minDelayBetweenHaptics = minDelayBetweenHaptics;
    _continuousHapticTime = 0.0f;
}

void HapticManagerImpl::SetHapticFromDataManager() {
    const std::optional<bool> saved = detail::ReadSavedValue(
        _hapticDataManager.get(), std::string(HapticsOnKey), pulley::ConvertToBoolean);
    if (saved.value_or(true)) {
        EnableHaptic();
    } else {
        DisableHaptic();
    }
}

void HapticManagerImpl::SaveChoice(bool on) {
    _hapticDataManager->SetData(std::string(HapticsOnKey), on);
    _hapticDataManager->SaveData();
}

void HapticManagerImpl::EnableHaptic() {
    _isHapticOn = true;
    SaveChoice(true);
}

void HapticManagerImpl::DisableHaptic() {
    _isHapticOn = false;
    SaveChoice(false);
}

// Each platform switch counts on its own target only; a target that is neither Ios nor Android
// passes as soon as haptics are on.
bool HapticManagerImpl::ShouldVibrate() const {
    if (!_isHapticOn) {
        return false;
    }
    const DeviceTarget target = _deviceManager->GetDeviceTarget();
    if (target == DeviceTarget::Ios && !_iOSEnabled) {
        return false;
    }
    if (target == DeviceTarget::Android && !_androidEnabled) {
        return false;
    }
    return true;
}

void HapticManagerImpl::Haptic(HapticKind hapticType) {
    const auto pulse = static_cast<pulley::HapticPulseKind>(hapticType);
    // Checked before the gates, so a bad kind throws even while haptics are off.
    if (!pulley::IsHapticPulseKind(pulse)) {
        throw std::invalid_argument("no haptic kind " +
                                    std::to_string(static_cast<std::int32_t>(hapticType)));
    }
    if (!ShouldVibrate()) {
        return;
    }
    const float now = _clock->UnscaledTime();
    const auto timer = _hapticTimers.find(hapticType);
    if (timer != _hapticTimers.end()) {
        // With a delay of 0.5 and a pulse at 10.0, a request at 10.25 is dropped and one at 10.5
        // plays. A dropped request leaves the timer alone, so rapid requests cannot keep pushing
        // the next pulse back.
        if (!(now >= timer->second + _minDelayBetweenHaptics)) {
            return;
        }
        timer->second = now;
    } else {
        _hapticTimers.emplace(hapticType, now);
    }
    _device->PlayPulse(pulse); // the device's defaults: no fallback, no controller rumble
}

void HapticManagerImpl::ContinuousHaptic(float intensity, float sharpness, float duration) {
    if (!ShouldVibrate()) {
        return;
    }
    const float now = _clock->UnscaledTime();
    if (!(now >= _continuousHapticTime + _minDelayBetweenHaptics)) {
        return;
    }
    _continuousHapticTime = now;
    _device->PlayContinuous({intensity, sharpness, duration}); // no fallback pulse
}

} // namespace Talvo::PrototypeTemplate
