// SdlWindow: SDL's video subsystem, one window and its OpenGL ES 3.0 context, owned together.
//
// The context is ES 3.0 (the API a phone has) with a 24-bit depth buffer, double-buffered, made
// current on creation. Vsync is asked for when wanted and dropped silently where the driver
// refuses it (Xvfb does). SDL's video subsystem is reference-counted, so windows may overlap in
// time.
#pragma once

#include "engine/platform/sdl/sdl_input.h"

#include <string>

struct SDL_Window;

namespace pulley {

struct SdlWindowSettings {
    std::string title = "Pulley";
    /// Window size in points; portrait 9:16 by default.
    int widthPoints = 540;
    int heightPoints = 960;
    bool resizable = true;
    bool vsync = true;
    /// Samples per pixel for anti-aliasing; 0 for none. Without a multisampled visual the window
    /// opens without.
    int multisamples = 4;
};

class SdlWindow {
public:
    /// Opens the window. Throws std::runtime_error with SDL's reason when video, the window or
    /// the GL ES 3 context cannot be had (no display, no driver), and std::invalid_argument for
    /// a size that is not positive.
    explicit SdlWindow(const SdlWindowSettings& settings);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return _window; }
    /// The SDL_GLContext.
    void* Context() const { return _context; }

    /// Window and drawable sizes now.
    WindowMetrics Metrics() const;
    /// The display's density in dots per inch; 0 when the system does not say.
    float Dpi() const;
    bool VsyncEnabled() const { return _vsync; }

    /// Shows the back buffer.
    void Swap();

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _vsync = false;
};

} // namespace pulley
