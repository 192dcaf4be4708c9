#include "template/progress/sound_manager_impl.h"

#include "engine/core/log.h"

#include <string>

namespace Talvo::PrototypeTemplate {

SoundManagerImpl::SoundManagerImpl(pulley::AudioServer& audio, pulley::PersistentDataFolder folder,
                                   std::span<const std::string_view> sounds)
    : _audio(&audio)
    , _soundDataManager(
          std::make_unique<DataManagerImpl>(std::string(SoundDataFileName), std::move(folder))) {
    const std::string key(SoundOnKey);
    if (_soundDataManager->HasData(key)) {
        try {
            _isSoundOn = pulley::ConvertToBoolean(_soundDataManager->GetData(key));
        } catch (const pulley::StoreConversionError& e) {
            pulley::Log::Warning(std::string("The sound setting in '") + _soundDataManager->Path() +
                                 "' is not a boolean (" + e.what() + "); sound is on");
        }
    }
    _audio->SetMuted(!_isSoundOn);
    for (const std::string_view sound : sounds) {
        _audio->Load(sound);
    }
}

void SoundManagerImpl::Switch(bool on) {
    _isSoundOn = on;
    _audio->SetMuted(!on);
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
