// ScriptedInput: a timeline of input events that drives an InputState for tests and scripted runs.
//
// Times are seconds of unscaled time since the run started. Each frame the backend calls
// state.BeginFrame(), then script.Feed(state, nowSeconds), which feeds every event not fed yet
// whose time is <= nowSeconds, in timeline order. Events are kept sorted by time; events with
// equal times keep the order they were added in.
//
// Positions follow InputState (pixels, origin bottom-left, +y up) or are fractions of the screen,
// (0, 0) bottom-left to (1, 1) top-right, turned into pixels from the state's screen size when
// the event is fed, so a script survives a window resize.
//
// Building:
//     ScriptedInput script;
//     script.At(0.5).PointerDown(ScriptPosition::Screen({0.5f, 0.3f}))
//           .At(0.6).PointerUp(ScriptPosition::Screen({0.5f, 0.3f}))
//           .At(1.0).KeyDown(KeyCode::Space)
//           .At(2.0).Tap({540, 600}, 0.1);
//
// JSON form, read by FromJson:
//     {
//       "description": "optional note, ignored",
//       "events": [
//         {"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.3, "units": "screen"},
//         {"t": 0.7, "pointer": "move", "x": 600, "y": 640},
//         {"t": 1.5, "pointer": "up", "x": 540, "y": 600, "button": 0},
//         {"t": 2.0, "touch": "began", "finger": 1, "x": 0.2, "y": 0.5, "units": "screen"},
//         {"t": 2.1, "touch": "moved", "finger": 1, "x": 0.3, "y": 0.5, "units": "screen"},
//         {"t": 2.2, "touch": "ended", "finger": 1, "x": 0.3, "y": 0.5, "units": "screen"},
//         {"t": 3, "key": "down", "name": "Space"},
//         {"t": 3.2, "key": "up", "name": "space"}
//       ]
//     }
// Every event has "t" (number >= 0, seconds) and exactly one device field:
// - "pointer": "down" | "move" | "up", with "x" and "y" (numbers), optional "units" and, for down
//   and up only, optional "button" (0 primary, 1 secondary, 2 middle; default 0);
// - "touch": "began" | "moved" | "ended" | "cancelled", with "finger" (integer), "x", "y" and
//   optional "units";
// - "key": "down" | "up", with "name" (a KeyCode name, any case: "A", "Alpha1", "Space", "F1").
// "units" is "pixels" (the default) or "screen" (fractions of the screen). Any other field is an
// error, so a misspelt field does not silently do nothing. The events need not be in time order.
#pragma once

#include "engine/core/types.h"
#include "engine/input/input_state.h"
#include "engine/input/key_code.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace pulley {

enum class PositionUnits { Pixels, ScreenFraction };

/// A position in a script, in pixels or as a fraction of the screen.
struct ScriptPosition {
    Vector2 value{0.0f};
    PositionUnits units = PositionUnits::Pixels;

    ScriptPosition() = default;
    /// Pixels; implicit so that a Vector2 or `{x, y}` can be passed wherever a position is taken.
    ScriptPosition(Vector2 pixels)
        : value(pixels) {}
    ScriptPosition(float xPixels, float yPixels)
        : value(xPixels, yPixels) {}

    static ScriptPosition Pixels(Vector2 pixels) { return ScriptPosition(pixels); }
    /// (0, 0) is the bottom-left corner of the screen, (1, 1) the top-right.
    static ScriptPosition Screen(Vector2 fraction) {
        ScriptPosition position(fraction);
        position.units = PositionUnits::ScreenFraction;
        return position;
    }

    /// In pixels for a screen of the given size; pixel positions come back unchanged.
    Vector2 ToPixels(int screenWidthPixels, int screenHeightPixels) const;
};

enum class ScriptedEventKind {
    PointerDown,
    PointerMove,
    PointerUp,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    KeyDown,
    KeyUp,
};

/// One timeline entry; fields that do not apply to `kind` are ignored.
struct ScriptedEvent {
    double timeSeconds = 0.0;
    ScriptedEventKind kind = ScriptedEventKind::PointerMove;
    ScriptPosition position;  // pointer and touch events
    int button = 0;           // PointerDown and PointerUp
    int fingerId = 0;         // touch events
    KeyCode key = KeyCode::A; // key events
};

class ScriptedInput {
public:
    /// Sets the time for the events added next; starts at 0. Throws std::invalid_argument for a
    /// negative or non-finite time. The time may go back: events are sorted as they are added.
    ScriptedInput& At(double seconds);
    /// The time the next added event gets.
    double CursorSeconds() const { return _cursorSeconds; }

    // Events at the cursor time. A pointer press or release first moves the pointer to `position`.
    // Buttons outside 0..2 throw std::invalid_argument.
    ScriptedInput& PointerDown(ScriptPosition position, int button = 0);
    ScriptedInput& PointerMove(ScriptPosition position);
    ScriptedInput& PointerUp(ScriptPosition position, int button = 0);
    ScriptedInput& TouchBegin(int fingerId, ScriptPosition position);
    ScriptedInput& TouchMove(int fingerId, ScriptPosition position);
    ScriptedInput& TouchEnd(int fingerId, ScriptPosition position);
    ScriptedInput& TouchCancel(int fingerId, ScriptPosition position);
    ScriptedInput& KeyDown(KeyCode key);
    ScriptedInput& KeyUp(KeyCode key);

    // Gestures starting at the cursor time; each moves the cursor to its release time so gestures
    // can be chained. Throw std::invalid_argument for a negative or non-finite duration, for
    // steps < 1, or for `from` and `to` in different units.

    /// Primary button press at `position`, release `holdSeconds` later.
    ScriptedInput& Tap(ScriptPosition position, double holdSeconds);
    /// Primary button press at `from`, `steps` evenly spaced moves ending at `to` after
    /// `seconds` (a straight line), then the release at `to`.
    ScriptedInput& Hold(ScriptPosition from, ScriptPosition to, double seconds, int steps);
    /// As Tap, with finger `fingerId` on the touch screen.
    ScriptedInput& TouchTap(int fingerId, ScriptPosition position, double holdSeconds);
    /// As Hold, with finger `fingerId` on the touch screen.
    ScriptedInput& TouchHold(int fingerId, ScriptPosition from, ScriptPosition to, double seconds,
                             int steps);

    /// Adds `event` at its own time (the cursor is not used or moved). Throws
    /// std::invalid_argument for a bad time, button, key or non-finite position, and
    /// std::logic_error if the event would sort before an event that has already been fed.
    ScriptedInput& Add(const ScriptedEvent& event);

    /// Feeds `state` every event not fed yet whose time is <= nowSeconds, in order; call after
    /// state.BeginFrame(). Throws std::invalid_argument for a non-finite time and
    /// std::logic_error for a screen-fraction event while the state's screen size is zero (the
    /// events before it stay fed, that event and the later ones do not).
    void Feed(InputState& state, double nowSeconds);
    /// Every event has been fed.
    bool Finished() const { return _nextIndex == _events.size(); }
    /// Starts feeding again from the first event (for replaying a script into a fresh state).
    void Rewind() { _nextIndex = 0; }

    /// The timeline in feeding order.
    std::span<const ScriptedEvent> Events() const { return _events; }
    /// Time of the last event; 0 for an empty script.
    double DurationSeconds() const;

    /// Reads a script in the JSON form described above. Throws std::invalid_argument naming the
    /// event (counting from 0) and the problem, e.g. "event 3: unknown key name 'Spac'".
    static ScriptedInput FromJson(std::string_view text);

private:
    ScriptedInput& AddAtCursor(ScriptedEvent event);
    ScriptedInput& AddGesture(ScriptedEventKind press, ScriptedEventKind move,
                              ScriptedEventKind release, int id, ScriptPosition from,
                              ScriptPosition to, double seconds, int steps);

    std::vector<ScriptedEvent> _events;
    std::size_t _nextIndex = 0;
    double _cursorSeconds = 0.0;
};

} // namespace pulley
