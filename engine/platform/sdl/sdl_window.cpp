/*
 * Opens an SDL window with a GL context, reports its sizes and density, presents frames and
 * releases everything at the end. The constructor either finishes with both handles set or throws
 * with nothing left held, so the other methods use _window without checking it.
 */
#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <stdexcept>

namespace pulley {

namespace {

// Takes SDL's message at the moment of the call, so it belongs right after the failed SDL call,
// before another one replaces the text.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("window backend: " + what + ": " + SDL_GetError());
}

} // namespace

SdlWindow::SdlWindow(const SdlWindowSettings& settings) {
    if (settings.widthPoints <= 0 || settings.heightPoints <= 0) {
        throw std::invalid_argument("SdlWindow: the window size must be positive, got " +
                                    std::to_string(settings.widthPoints) + " x " +
                                    std::to_string(settings.heightPoints));
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Fail("cannot start SDL video");
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    // A multisampled visual first; some drivers have none, and a plain one will do.
    for (const int samples : {settings.multisamples, 0}) {
        // SDL reads these attributes when it creates the window and the context, so they are set
        // before both, and again on each pass with that pass's sample count.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        _window =
            SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.widthPoints, settings.heightPoints, flags);
        if (_window != nullptr) {
            _context = SDL_GL_CreateContext(_window);
            if (_context != nullptr) {
                break;
            }
            // The pixel format is chosen with the window, so the next pass needs a new one.
            SDL_DestroyWindow(_window);
            _window = nullptr;
        }
        // With settings.multisamples at 0 the first pass is already the plain one.
        if (samples == 0) {
            break;
        }
    }
    if (_context == nullptr) {
        // Copied before the shutdown, which could change SDL's error text. A throwing constructor
        // runs no destructor, so video is released here.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(
            "window backend: cannot open a window with an OpenGL ES 3.0 context: " + reason);
    }
    SDL_GL_MakeCurrent(_window, _context);
    // The interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    _vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!_vsync) {
        SDL_GL_SetSwapInterval(0);
    }
}

// Undoes the constructor in reverse: the context goes before its window, and video last.
SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The two sizes differ on high-density displays: at a scale of 2, a 540 x 960 window has a 1080 x
// 1920 drawable.
WindowMetrics SdlWindow::Metrics() const {
    WindowMetrics metrics;
    SDL_GetWindowSize(_window, &metrics.windowWidth, &metrics.windowHeight);
    SDL_GL_GetDrawableSize(_window, &metrics.drawableWidth, &metrics.drawableHeight);
    return metrics;
}

float SdlWindow::Dpi() const {
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(_window);
    // Written as a negation so that a NaN density also gives 0.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 ||
        !(diagonal > 0.0f)) {
        return 0.0f;
    }
    return diagonal;
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(_window);
}

} // namespace pulley
