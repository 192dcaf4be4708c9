/*
 * Holds the player's sound switch, applies it to the audio server and saves it in a store of its
 * own. Construction reads the saved choice and loads the sounds. Later changes meet in Switch, and
 * PlaySound checks the switch before it reaches the server.
 */
#include "template/progress/sound_manager_impl.h"

#include "template/progress/saved_value.h"

#include <optional>
#include <string>

namespace Talvo::PrototypeTemplate {

SoundManagerImpl::SoundManagerImpl(pulley::AudioServer& audio, pulley::PersistentDataFolder folder,
                                   std::span<const std::string_view> sounds)
    : _audio(&audio)
    , _soundDataManager(
          std::make_unique<DataManagerImpl>(std::string(SoundDataFileName), std::move(folder))) {
    const std::optional<bool> saved = detail::ReadSavedValue(
        _soundDataManager.get(), std::string(SoundOnKey), pulley::ConvertToBoolean);
    _isSoundOn = saved.value_or(true);
    // Muting the server also silences callers that play on it directly, as ButtonUI does, without
    // going through PlaySound.
    _audio->SetMuted(!_isSoundOn);
    for (const std::string_view sound : sounds) {
        _audio->Load(sound);
    }
}

void SoundManagerImpl::Switch(bool on) {
    _isSoundOn = on;
    _audio->SetMuted(!on);
    // SetData comes before SaveData, so the new choice is what gets saved.
    _soundDataManager->SetData(std::string(SoundOnKey), on);
    _soundDataManager->SaveData();
}

void SoundManagerImpl::EnableSound() {
    Switch(true);
}

void SoundManagerImpl::DisableSound() {
    Switch(false);
}

void SoundManagerImpl::PlaySound(std::string_view sound, pulley::PlayParams params) {
    if (!_isSoundOn) {
        return;
    }
    _audio->Play(sound, params);
}

} // namespace Talvo::PrototypeTemplate
