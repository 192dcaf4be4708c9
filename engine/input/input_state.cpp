/*
 * Holds input for one frame at a time: a held flag with down and up edges for each button and key,
 * and a phase with a delta for each touch. Feeding calls change that state through Apply and
 * EndTouch, and BeginFrame clears the edges and ages the touches, so it has to run before a
 * frame's events are fed. _touches and _touchTracks are parallel vectors: whatever adds, shifts or
 * drops an entry in one must do the same in the other. Bad indexes throw instead of being clamped.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {
namespace {

// The cast is unsigned, so the upper bound alone is enough. F12 has index 60 and passes; a KeyCode
// cast from 61 throws.
std::size_t KeyIndex(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    if (index >= kKeyCodeCount) {
        throw std::invalid_argument("InputState: " + std::to_string(index) + " is not a KeyCode");
    }
    return index;
}

// Both ends are tested while the value is still signed, because -1 would turn into a huge index in
// the cast.
std::size_t ButtonIndex(int button) {
    if (button < 0 || button >= InputState::kMouseButtonCount) {
        throw std::out_of_range("InputState: mouse button " + std::to_string(button) +
                                " is out of range (0 primary, 1 secondary, 2 middle)");
    }
    return static_cast<std::size_t>(button);
}

// Looks only at the phase shown this frame. A touch whose end is deferred still shows Began and
// counts as not ended here, so callers looking for live touches also test endNextFrame.
bool HasEnded(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

} // namespace

void InputState::BeginFrame() {
    for (ButtonState& button : _mouseButtons) {
        button.down = false;
        button.up = false;
    }
    for (ButtonState& key : _keys) {
        key.down = false;
        key.up = false;
    }

    // Compacts both vectors in place and keeps their order. kept never passes i, so no unread
    // entry is overwritten. With three touches and the middle one Ended, entry 2 moves to slot 1
    // and both vectors shrink to 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _touches.size(); ++i) {
        pulley::Touch touch = _touches[i];
        TouchTrack track = _touchTracks[i];
        if (HasEnded(touch.phase)) {
            continue;
        }
        // The deferred end becomes the visible phase and the marker is cleared, so the next
        // BeginFrame finds an ended touch and drops it.
        if (track.endNextFrame) {
            touch.phase = *track.endNextFrame;
            track.endNextFrame.reset();
        } else {
            touch.phase = TouchPhase::Stationary;
        }
        touch.deltaPosition = Vector2{0.0f};
        // Deltas fed during the new frame are measured from this point.
        track.frameStartPosition = touch.position;
        _touches[kept] = touch;
        _touchTracks[kept] = track;
        ++kept;
    }
    _touches.resize(kept);
    _touchTracks.resize(kept);
}

void InputState::PointerMoved(Vector2 positionPixels) {
    _mousePosition = positionPixels;
    _mousePresent = true;
}

void InputState::PointerButton(int button, bool pressed) {
    // An invalid button throws here, before the mouse is marked present.
    Apply(_mouseButtons[ButtonIndex(button)], pressed);
    _mousePresent = true;
}

void InputState::Touch(int fingerId, TouchPhase phase, Vector2 positionPixels) {
    switch (phase) {
    case TouchPhase::Began: {
        // Runs before the push_back, while the index is still valid. If the lost touch also began
        // this frame, its Cancelled is deferred and both touches are listed as Began.
        if (const auto lost = FindLiveTouch(fingerId)) {
            EndTouch(*lost, TouchPhase::Cancelled, _touches[*lost].position);
        }
        _touches.push_back(pulley::Touch{fingerId, positionPixels, Vector2{0.0f}, phase});
        _touchTracks.push_back(TouchTrack{positionPixels, std::nullopt});
        return;
    }
    case TouchPhase::Moved: {
        const auto index = FindLiveTouch(fingerId);
        if (!index || _touches[*index].position == positionPixels) {
            return;
        }
        pulley::Touch& touch = _touches[*index];
        touch.position = positionPixels;
        // A touch that began this frame keeps a zero delta however far it moves.
        if (touch.phase != TouchPhase::Began) {
            touch.phase = TouchPhase::Moved;
            // Measured from the frame's start, not from the last event: starting at x = 100, moves
            // to 110 and then 125 give a delta of 25, not 15.
            touch.deltaPosition = positionPixels - _touchTracks[*index].frameStartPosition;
        }
        return;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (const auto index = FindLiveTouch(fingerId)) {
            EndTouch(*index, phase, positionPixels);
        }
        return;
    case TouchPhase::Stationary:
        throw std::invalid_argument("InputState::Touch: Stationary is not an event (feed Began, "
                                    "Moved, Ended or Cancelled)");
    }
    // Reached only by a value cast from outside the enumeration, since every case above returns or
    // throws.
    throw std::invalid_argument("InputState::Touch: " + std::to_string(static_cast<int>(phase)) +
                                " is not a TouchPhase");
}

void InputState::Key(KeyCode key, bool pressed) {
    Apply(_keys[KeyIndex(key)], pressed);
}

void InputState::SetScreen(int widthPixels, int heightPixels, float dpi) {
    // All checks come before the assignments, so a rejected call leaves the previous size and
    // density in place.
    if (widthPixels < 0 || heightPixels < 0) {
        throw std::invalid_argument("InputState::SetScreen: negative size " +
                                    std::to_string(widthPixels) + " x " +
                                    std::to_string(heightPixels));
    }
    // NaN compares false with 0, so the sign test alone would let it through.
    if (!std::isfinite(dpi) || dpi < 0.0f) {
        throw std::invalid_argument("InputState::SetScreen: dpi must be finite and >= 0, got " +
                                    std::to_string(dpi));
    }
    _screenWidthPixels = widthPixels;
    _screenHeightPixels = heightPixels;
    _screenDpi = dpi;
}

void InputState::ReleaseAll() {
    for (ButtonState& button : _mouseButtons) {
        Apply(button, false);
    }
    for (ButtonState& key : _keys) {
        Apply(key, false);
    }
    for (std::size_t i = 0; i < _touches.size(); ++i) {
        // Skipping touches with a deferred end keeps an Ended that was really fed from being
        // replaced by Cancelled.
        if (!HasEnded(_touches[i].phase) && !_touchTracks[i].endNextFrame) {
            EndTouch(i, TouchPhase::Cancelled, _touches[i].position);
        }
    }
}

bool InputState::GetMouseButton(int button) const {
    return MouseButton(button).held;
}

bool InputState::GetMouseButtonDown(int button) const {
    return MouseButton(button).down;
}

bool InputState::GetMouseButtonUp(int button) const {
    return MouseButton(button).up;
}

const pulley::Touch& InputState::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) {
        throw std::out_of_range("InputState::GetTouch: index " + std::to_string(index) +
                                " is out of range (" + std::to_string(TouchCount()) + " touches)");
    }
    return _touches[static_cast<std::size_t>(index)];
}

bool InputState::GetKey(KeyCode key) const {
    return _keys[KeyIndex(key)].held;
}

bool InputState::GetKeyDown(KeyCode key) const {
    return _keys[KeyIndex(key)].down;
}

bool InputState::GetKeyUp(KeyCode key) const {
    return _keys[KeyIndex(key)].up;
}

bool InputState::AnyKey() const {
    auto held = [](const ButtonState& state) { return state.held; };
    return std::any_of(_keys.begin(), _keys.end(), held) ||
           std::any_of(_mouseButtons.begin(), _mouseButtons.end(), held);
}

bool InputState::AnyKeyDown() const {
    auto down = [](const ButtonState& state) { return state.down; };
    return std::any_of(_keys.begin(), _keys.end(), down) ||
           std::any_of(_mouseButtons.begin(), _mouseButtons.end(), down);
}

// Repeats return before any edge is set. Press, release, press within one frame leaves held, down
// and up all true.
void InputState::Apply(ButtonState& state, bool pressed) {
    // Edges accumulate over the frame so a press and release between two frames both show.
    if (pressed == state.held) {
        return;
    }
    state.held = pressed;
    if (pressed) {
        state.down = true;
    } else {
        state.up = true;
    }
}

const InputState::ButtonState& InputState::MouseButton(int button) const {
    return _mouseButtons[ButtonIndex(button)];
}

// At most one entry can match, because a new Began first ends the live touch with the same id.
// Ended entries with that id may still be listed and are passed over.
std::optional<std::size_t> InputState::FindLiveTouch(int fingerId) const {
    for (std::size_t i = 0; i < _touches.size(); ++i) {
        if (_touches[i].fingerId == fingerId && !HasEnded(_touches[i].phase) &&
            !_touchTracks[i].endNextFrame) {
            return i;
        }
    }
    return std::nullopt;
}

// The position is stored before the phase is tested, so a touch that began this frame shows Began
// at its final position. That branch leaves the delta at zero.
void InputState::EndTouch(std::size_t index, TouchPhase phase, Vector2 positionPixels) {
    pulley::Touch& touch = _touches[index];
    touch.position = positionPixels;
    if (touch.phase == TouchPhase::Began) {
        // Showing Ended now would hide the Began from a game that only looks for Began.
        _touchTracks[index].endNextFrame = phase;
        return;
    }
    touch.phase = phase;
    touch.deltaPosition = positionPixels - _touchTracks[index].frameStartPosition;
}

} // namespace pulley
