// Whether a test program may open windows: for the tests of the window backend and of the game
// in a window, which CTest runs under xvfb-run and which skip without a display.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pulley::testing {

/// True when the environment names an X11 or Wayland display to open windows on. The first call
/// that finds one takes a reference on SDL's video and holds it for the rest of the program, so
/// the display connection and Mesa's driver are still loaded when LeakSanitizer reports at exit:
/// once SDL's video quits with its last reference they are unloaded, and leaks inside unloaded
/// libraries show as "unknown module" frames that no suppression can match. Throws
/// std::runtime_error with SDL's message when a display is named but SDL's video fails on it.
inline bool DisplayReady() {
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        return false;
    }
    static const bool kVideoHeld = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(std::string("SDL's video does not start: ") + SDL_GetError());
        }
        return true;
    }();
    return kVideoHeld;
}

} // namespace pulley::testing
