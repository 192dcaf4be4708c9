// HapticManagerImpl: remembers whether the player wants haptics (store "haptics_data", key
// "haptics_on"), lets the build switch them off per platform, limits how often each kind of
// pulse fires, and hands what survives to the haptics device with its defaults (no plain
// vibration fallback, no game-controller rumble).
//
// Times are the unscaled clock: real seconds since the app started, whatever the time scale.
#pragma once

#include "base-kit/Devices/device_manager.h"
#include "engine/core/clock.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/device/haptics_device.h"
#include "template/progress/data_manager_impl.h"
#include "template/progress/haptic_manager.h"

#include <map>
#include <memory>
#include <string_view>

namespace Talvo::PrototypeTemplate {

class HapticManagerImpl final : public IHapticManager {
public:
    static constexpr std::string_view HapticsDataFileName = "haptics_data";
    static constexpr std::string_view HapticsOnKey = "haptics_on";

    /// Opens the store and applies the saved choice (on when none is saved, or when the saved
    /// value is not a boolean or number: the store sets it aside), saving it at once, so the file
    /// exists after the first construction. A save that fails works from memory (see
    /// DataManagerImpl): a full or read-only disk must not stop the game from starting.
    /// `deviceManager` must not be null ("Object is null"); `device` and `clock` must outlive
    /// this object.
    HapticManagerImpl(std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
                      bool iOSEnabled, bool androidEnabled, float minDelayBetweenHaptics,
                      pulley::HapticsDevice& device, const pulley::Clock& clock,
                      pulley::PersistentDataFolder folder);

    bool IsHapticOn() const override { return _isHapticOn; }
    /// Switches haptics on and saves the choice (kept in memory when the save fails).
    void EnableHaptic() override;
    /// Switches haptics off and saves the choice (kept in memory when the save fails).
    void DisableHaptic() override;
    /// Plays the pulse when vibrating is allowed and the last pulse of the same kind was at least
    /// the minimum delay ago (kinds do not limit each other). Throws std::invalid_argument for a
    /// kind outside HapticKind.
    void Haptic(HapticKind hapticType) override;
    /// Plays the vibration when allowed and the last one played was at least the minimum delay
    /// ago; the time of the last one starts at 0, so one asked for during the first delay
    /// seconds of the app is dropped.
    void ContinuousHaptic(float intensity, float sharpness, float duration) override;

private:
    void SetHapticFromDataManager();
    bool ShouldVibrate() const;
    void SaveChoice(bool on);

    std::unique_ptr<DataManagerImpl> _hapticDataManager;
    std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> _deviceManager;
    pulley::HapticsDevice* _device;
    const pulley::Clock* _clock;
    bool _isHapticOn = true;
    bool _iOSEnabled = true;
    bool _androidEnabled = true;
    float _minDelayBetweenHaptics = 0.0f;
    std::map<HapticKind, float> _hapticTimers;
    float _continuousHapticTime = 0.0f;
};

} // namespace Talvo::PrototypeTemplate
