// The SDL keys the engine knows: SDL scancodes (physical key positions) to KeyCode.
#pragma once

#include "engine/input/key_code.h"

#include <SDL_scancode.h>

#include <optional>

namespace pulley {

/// The KeyCode at the position of `scancode` on a US layout; nullopt for keys without one.
std::optional<KeyCode> KeyCodeForScancode(SDL_Scancode scancode);

} // namespace pulley
