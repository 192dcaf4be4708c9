/*
 * Translates SDL mouse, touch, key and focus events into InputState calls, one event at a time.
 * Positions are converted with the stored metrics, so these must be set before events are fed. The
 * finger list is the only state kept between events: a finger going down adds an entry, its motion
 * and lift look that entry up, and a lift or loss of focus removes it.
 */
#include "engine/platform/sdl/sdl_input.h"

#include "engine/platform/sdl/sdl_key_map.h"

#include <algorithm>

namespace pulley {

namespace {

// Returns -1 for other buttons, which Feed then ignores.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

// With a 540x960 window and a 1080x1920 drawable, the point (100, 50) becomes (200, 1920 - 100) =
// (200, 1820). A window size of 0 falls back to a scale of 1 instead of dividing by zero.
Vector2 SdlInputTranslator::WindowToScreen(float x, float y) const {
    const auto& m = _metrics;
    const float sx = m.windowWidth > 0 ? static_cast<float>(m.drawableWidth) / m.windowWidth : 1.0f;
    const float sy =
        m.windowHeight > 0 ? static_cast<float>(m.drawableHeight) / m.windowHeight : 1.0f;
    return {x * sx, static_cast<float>(m.drawableHeight) - y * sy};
}

Vector2 SdlInputTranslator::TouchToScreen(float x, float y) const {
    return {x * static_cast<float>(_metrics.drawableWidth),
            (1.0f - y) * static_cast<float>(_metrics.drawableHeight)};
}

int SdlInputTranslator::FindFinger(std::int64_t sdlFinger) const {
    for (const Finger& finger : _fingers) {
        if (finger.sdlFinger == sdlFinger) {
            return finger.id;
        }
    }
    return -1;
}

// With ids 0, 1 and 2 in use, lifting 1 makes the next new finger 1 again. A finger already listed
// keeps its id and gets no second entry.
int SdlInputTranslator::AcquireFinger(std::int64_t sdlFinger) {
    if (const int known = FindFinger(sdlFinger); known >= 0) {
        return known;
    }
    int id = 0;
    while (std::any_of(_fingers.begin(), _fingers.end(),
                       [&](const Finger& f) { return f.id == id; })) {
        ++id;
    }
    _fingers.push_back({sdlFinger, id});
    return id;
}

void SdlInputTranslator::ReleaseFinger(std::int64_t sdlFinger) {
    std::erase_if(_fingers, [&](const Finger& f) { return f.sdlFinger == sdlFinger; });
}

void SdlInputTranslator::Feed(const SDL_Event& event, InputState& state, bool pointerCaptured,
                              bool keyboardCaptured) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        state.PointerMoved(
            WindowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = ButtonIndex(event.button.button);
        const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
        if (button < 0 || (pressed && pointerCaptured)) {
            break;
        }
        // Moves the pointer first, so the button acts at the event's own position even without a
        // preceding motion event.
        state.PointerMoved(
            WindowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        state.PointerButton(button, pressed);
        break;
    }
    case SDL_FINGERDOWN:
        // A finger that lands while captured gets no entry, so its later motion and lift are
        // ignored as well.
        if (!pointerCaptured) {
            state.Touch(AcquireFinger(event.tfinger.fingerId), TouchPhase::Began,
                        TouchToScreen(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
        if (const int id = FindFinger(event.tfinger.fingerId); id >= 0) {
            state.Touch(id, TouchPhase::Moved, TouchToScreen(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERUP:
        if (const int id = FindFinger(event.tfinger.fingerId); id >= 0) {
            state.Touch(id, TouchPhase::Ended, TouchToScreen(event.tfinger.x, event.tfinger.y));
            // Freed only after Ended is sent, since the id may go to the next finger down.
            ReleaseFinger(event.tfinger.fingerId);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool pressed = event.type == SDL_KEYDOWN;
        if ((pressed && (event.key.repeat != 0 || keyboardCaptured))) {
            break;
        }
        if (const auto key = KeyCodeForScancode(event.key.keysym.scancode)) {
            state.Key(*key, pressed);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // The releases of whatever is held now will go to another window.
            state.ReleaseAll();
            // Fingers still down lose their ids and stay ignored until they touch again.
            _fingers.clear();
        }
        break;
    default:
        break;
    }
}

} // namespace pulley
