// ISoundManager: the game's one gate to its sound: the player's sound switch and the sounds the
// game plays through it.
#pragma once

#include "engine/audio/audio_server.h"

#include <string_view>

namespace Talvo::PrototypeTemplate {

class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    /// The player's choice; on unless switched off.
    virtual bool IsSoundOn() const = 0;
    virtual void EnableSound() = 0;
    virtual void DisableSound() = 0;
    /// Plays the named sound once; nothing while the switch is off.
    virtual void PlaySound(std::string_view sound, pulley::PlayParams params = {}) = 0;
};

} // namespace Talvo::PrototypeTemplate
