// SoundManagerImpl: remembers whether the player wants sound (store "sound_data", key
// "sound_on", a boolean) and mutes the audio server while not; loads the game's sounds when it is
// made, so a missing or damaged file is warned about once at start-up rather than in play.
//
// The store is written only when the player switches (atomically, like every store), so a player
// who never touches the switch has no "sound_data.data". A save that fails keeps the choice in
// memory for the run, as every store does (DataManagerImpl).
#pragma once

#include "engine/audio/audio_server.h"
#include "engine/core/persistent_data_folder.h"
#include "template/progress/data_manager_impl.h"
#include "template/progress/sound_manager.h"

#include <memory>
#include <span>
#include <string_view>

namespace Talvo::PrototypeTemplate {

class SoundManagerImpl final : public ISoundManager {
public:
    static constexpr std::string_view SoundDataFileName = "sound_data";
    static constexpr std::string_view SoundOnKey = "sound_on";

    /// Opens the store (a damaged file is moved aside by it, and sound is on), applies the saved
    /// choice (on when none is saved, or when the saved value is not a boolean or number: the
    /// store sets it aside) and loads `sounds` through `audio`, which must outlive this object.
    SoundManagerImpl(pulley::AudioServer& audio, pulley::PersistentDataFolder folder,
                     std::span<const std::string_view> sounds);

    bool IsSoundOn() const override { return _isSoundOn; }
    /// Switches sound on and saves the choice (kept in memory when the save fails).
    void EnableSound() override;
    /// Switches sound off (the audio server is muted) and saves the choice (kept in memory when
    /// the save fails).
    void DisableSound() override;
    void PlaySound(std::string_view sound, pulley::PlayParams params = {}) override;

private:
    void Switch(bool on);

    pulley::AudioServer* _audio;
    std::unique_ptr<DataManagerImpl> _soundDataManager;
    bool _isSoundOn = true;
};

} // namespace Talvo::PrototypeTemplate
