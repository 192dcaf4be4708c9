// SdlInputTranslator: SDL events into an InputState, in screen pixels with the origin at the
// bottom-left.
//
// Implements: mouse motion and buttons (left 0, right 1, middle 2; window points scaled to
// drawable pixels, y flipped); touches (SDL's normalised finger positions to drawable pixels,
// SDL finger ids to small finger ids, the lowest free one first, as phones number fingers);
// keys by position (sdl_key_map.h; key repeats dropped); focus loss releases everything held.
// Touches that SDL also reports as mouse events reach the state both ways, as on a phone, where
// game code reads the primary button for a finger; the interface picks touches over the mouse in
// such frames (see engine/ui/README.md).
#pragma once

#include "engine/core/types.h"
#include "engine/input/input_state.h"

#include <SDL_events.h>

#include <cstdint>
#include <vector>

namespace pulley {

/// The window's size in points (what SDL's mouse events count in) and its drawable size in
/// pixels (what the input state and the renderer count in); they differ on high-density screens.
struct WindowMetrics {
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
};

class SdlInputTranslator {
public:
    void SetMetrics(WindowMetrics metrics) { _metrics = metrics; }
    const WindowMetrics& Metrics() const { return _metrics; }

    /// Feeds `event` into `state`; other event types are ignored. While `pointerCaptured` (the
    /// debug panel is under the pointer) presses are not fed, releases still are, so nothing
    /// stays held; while `keyboardCaptured`, likewise for keys.
    void Feed(const SDL_Event& event, InputState& state, bool pointerCaptured = false,
              bool keyboardCaptured = false);

    /// A window point (top-left origin) in screen pixels (bottom-left origin).
    Vector2 WindowToScreen(float x, float y) const;
    /// A normalised touch position (0..1 from the top-left) in screen pixels.
    Vector2 TouchToScreen(float x, float y) const;

    /// Fingers on the screen now.
    std::size_t LiveFingerCount() const { return _fingers.size(); }

private:
    int AcquireFinger(std::int64_t sdlFinger);
    int FindFinger(std::int64_t sdlFinger) const;
    void ReleaseFinger(std::int64_t sdlFinger);

    WindowMetrics _metrics;
    struct Finger {
        std::int64_t sdlFinger;
        int id;
    };
    std::vector<Finger> _fingers;
};

} // namespace pulley
