/*
 * Builds a list of input events sorted by time, from chained calls or from JSON, and replays it
 * into an InputState. Every event enters through Add, which validates it and inserts it in order;
 * the builder calls first stamp it with _cursorSeconds, which At sets and gestures advance. Feed
 * plays the events that are due and moves _nextIndex past them, and Add refuses to insert before
 * that index. Feed does not start frames itself, so BeginFrame must be called on the state
 * beforehand, and the screen size must be set before events in screen fractions are due.
 */
#include "engine/input/scripted_input.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pulley {
namespace {

using Json = nlohmann::ordered_json;

// Stream formatting drops trailing zeros, so 1.5 reads "1.5 s" where std::to_string would give
// "1.500000".
std::string FormatSeconds(double seconds) {
    std::ostringstream out;
    out << seconds << " s";
    return out.str();
}

// NaN has to be refused explicitly: it passes the sign test and, once stored, would break the
// ordering that Add's binary search relies on.
void CheckTime(double seconds, const char* what) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        throw std::invalid_argument(std::string("ScriptedInput: ") + what +
                                    " must be finite and >= 0, got " + std::to_string(seconds));
    }
}

bool IsPointer(ScriptedEventKind kind) {
    return kind == ScriptedEventKind::PointerDown || kind == ScriptedEventKind::PointerMove ||
           kind == ScriptedEventKind::PointerUp;
}

// Add and Feed treat every kind that is not a key as one that carries a position.
bool IsKey(ScriptedEventKind kind) {
    return kind == ScriptedEventKind::KeyDown || kind == ScriptedEventKind::KeyUp;
}

// Leaves timeSeconds at its default; AddAtCursor or AddGesture sets it before the event reaches
// Add.
ScriptedEvent PointerEvent(ScriptedEventKind kind, ScriptPosition position, int button) {
    ScriptedEvent event;
    event.kind = kind;
    event.position = position;
    event.button = button;
    return event;
}

ScriptedEvent TouchEvent(ScriptedEventKind kind, int fingerId, ScriptPosition position) {
    ScriptedEvent event;
    event.kind = kind;
    event.position = position;
    event.fingerId = fingerId;
    return event;
}

ScriptedEvent KeyEvent(ScriptedEventKind kind, KeyCode key) {
    ScriptedEvent event;
    event.kind = kind;
    event.key = key;
    return event;
}

} // namespace

// Fractions scale each axis by its own size: (0.5, 0.25) on an 800 x 600 screen becomes (400,
// 150). Nothing is clamped, so fractions outside 0..1 give points off the screen.
Vector2 ScriptPosition::ToPixels(int screenWidthPixels, int screenHeightPixels) const {
    if (units == PositionUnits::Pixels) {
        return value;
    }
    return value *
           Vector2{static_cast<float>(screenWidthPixels), static_cast<float>(screenHeightPixels)};
}

// Sets an absolute time and may go backwards, since Add sorts by time. Going back behind events
// that were already fed makes the next Add throw.
ScriptedInput& ScriptedInput::At(double seconds) {
    CheckTime(seconds, "At: time");
    _cursorSeconds = seconds;
    return *this;
}

ScriptedInput& ScriptedInput::PointerDown(ScriptPosition position, int button) {
    return AddAtCursor(PointerEvent(ScriptedEventKind::PointerDown, position, button));
}

ScriptedInput& ScriptedInput::PointerMove(ScriptPosition position) {
    // A move has no button. The 0 only has to pass Add's range check, and Feed does not read it
    // for moves.
    return AddAtCursor(PointerEvent(ScriptedEventKind::PointerMove, position, 0));
}

ScriptedInput& ScriptedInput::PointerUp(ScriptPosition position, int button) {
    return AddAtCursor(PointerEvent(ScriptedEventKind::PointerUp, position, button));
}

ScriptedInput& ScriptedInput::TouchBegin(int fingerId, ScriptPosition position) {
    return AddAtCursor(TouchEvent(ScriptedEventKind::TouchBegin, fingerId, position));
}

ScriptedInput& ScriptedInput::TouchMove(int fingerId, ScriptPosition position) {
    return AddAtCursor(TouchEvent(ScriptedEventKind::TouchMove, fingerId, position));
}

ScriptedInput& ScriptedInput::TouchEnd(int fingerId, ScriptPosition position) {
    return AddAtCursor(TouchEvent(ScriptedEventKind::TouchEnd, fingerId, position));
}

ScriptedInput& ScriptedInput::TouchCancel(int fingerId, ScriptPosition position) {
    return AddAtCursor(TouchEvent(ScriptedEventKind::TouchCancel, fingerId, position));
}

ScriptedInput& ScriptedInput::KeyDown(KeyCode key) {
    return AddAtCursor(KeyEvent(ScriptedEventKind::KeyDown, key));
}

ScriptedInput& ScriptedInput::KeyUp(KeyCode key) {
    return AddAtCursor(KeyEvent(ScriptedEventKind::KeyUp, key));
}

// Zero steps means no moves: a press at the cursor and a release holdSeconds later at the same
// place.
ScriptedInput& ScriptedInput::Tap(ScriptPosition position, double holdSeconds) {
    return AddGesture(ScriptedEventKind::PointerDown, ScriptedEventKind::PointerMove,
                      ScriptedEventKind::PointerUp, 0, position, position, holdSeconds, 0);
}

ScriptedInput& ScriptedInput::Hold(ScriptPosition from, ScriptPosition to, double seconds,
                                   int steps) {
    // Checked here and not in AddGesture, which accepts 0 steps for taps.
    if (steps < 1) {
        throw std::invalid_argument("ScriptedInput::Hold: steps must be >= 1, got " +
                                    std::to_string(steps));
    }
    return AddGesture(ScriptedEventKind::PointerDown, ScriptedEventKind::PointerMove,
                      ScriptedEventKind::PointerUp, 0, from, to, seconds, steps);
}

ScriptedInput& ScriptedInput::TouchTap(int fingerId, ScriptPosition position, double holdSeconds) {
    // The finger id goes into the same parameter that carries the button number for pointer
    // gestures.
    return AddGesture(ScriptedEventKind::TouchBegin, ScriptedEventKind::TouchMove,
                      ScriptedEventKind::TouchEnd, fingerId, position, position, holdSeconds, 0);
}

ScriptedInput& ScriptedInput::TouchHold(int fingerId, ScriptPosition from, ScriptPosition to,
                                        double seconds, int steps) {
    if (steps < 1) {
        throw std::invalid_argument("ScriptedInput::TouchHold: steps must be >= 1, got " +
                                    std::to_string(steps));
    }
    return AddGesture(ScriptedEventKind::TouchBegin, ScriptedEventKind::TouchMove,
                      ScriptedEventKind::TouchEnd, fingerId, from, to, seconds, steps);
}

// All checks come before the insertion, so a rejected event leaves the script as it was.
ScriptedInput& ScriptedInput::Add(const ScriptedEvent& event) {
    CheckTime(event.timeSeconds, "event time");
    // Applies to moves too, although they use no button, so a hand-built move event also needs a
    // button in 0..2.
    if (IsPointer(event.kind) &&
        (event.button < 0 || event.button >= InputState::kMouseButtonCount)) {
        throw std::invalid_argument("ScriptedInput: mouse button " + std::to_string(event.button) +
                                    " is out of range (0 primary, 1 secondary, 2 middle)");
    }
    if (IsKey(event.kind) && static_cast<std::size_t>(event.key) >= kKeyCodeCount) {
        throw std::invalid_argument(
            "ScriptedInput: " + std::to_string(static_cast<std::size_t>(event.key)) +
            " is not a KeyCode");
    }
    // Key events are exempt because their position never reaches the InputState.
    if (!IsKey(event.kind) &&
        !(std::isfinite(event.position.value.x) && std::isfinite(event.position.value.y))) {
        throw std::invalid_argument("ScriptedInput: position must be finite");
    }

    // upper_bound keeps events with equal times in insertion order.
    const auto at = std::upper_bound(
        _events.begin(), _events.end(), event.timeSeconds,
        [](double seconds, const ScriptedEvent& other) { return seconds < other.timeSeconds; });
    const auto index = static_cast<std::size_t>(at - _events.begin());
    // Inserting below _nextIndex would shift fed events up, and Feed would replay one of them.
    // With events at 1 s and 2 s both fed, _nextIndex is 2: adding at 1.5 s gives index 1 and
    // throws, while adding at 2 s gives index 2 and is played by the next Feed.
    if (index < _nextIndex) {
        throw std::logic_error("ScriptedInput: cannot add an event at " +
                               FormatSeconds(event.timeSeconds) +
                               ", before events that have already been fed");
    }
    _events.insert(at, event);
    return *this;
}

// Plays every event with a time up to and including nowSeconds. After a long step several events
// land in one frame, so a press at 1 s and a release at 1.05 s fed together show as both down and
// up. A time earlier than the last one feeds nothing new.
void ScriptedInput::Feed(InputState& state, double nowSeconds) {
    if (!std::isfinite(nowSeconds)) {
        throw std::invalid_argument("ScriptedInput::Feed: time must be finite");
    }
    // The index advances only after an event has been handed over, so if the body throws, the next
    // Feed starts again at the same event.
    for (; _nextIndex < _events.size() && _events[_nextIndex].timeSeconds <= nowSeconds;
         ++_nextIndex) {
        const ScriptedEvent& event = _events[_nextIndex];
        // With a zero size, fractions would collapse to 0 on that axis, so this stops before
        // anything from the event is fed.
        if (event.position.units == PositionUnits::ScreenFraction && !IsKey(event.kind) &&
            (state.ScreenWidth() == 0 || state.ScreenHeight() == 0)) {
            throw std::logic_error("ScriptedInput::Feed: the event at " +
                                   FormatSeconds(event.timeSeconds) +
                                   " is in screen units but the screen size is not set");
        }
        // Converted at feed time, so fractions follow the screen size that is current when the
        // event plays.
        const Vector2 pixels = event.position.ToPixels(state.ScreenWidth(), state.ScreenHeight());
        switch (event.kind) {
        case ScriptedEventKind::PointerDown:
            // The move goes first, so the pointer is already at the press position when the button
            // goes down.
            state.PointerMoved(pixels);
            state.PointerButton(event.button, true);
            break;
        case ScriptedEventKind::PointerMove:
            state.PointerMoved(pixels);
            break;
        case ScriptedEventKind::PointerUp:
            state.PointerMoved(pixels);
            state.PointerButton(event.button, false);
            break;
        case ScriptedEventKind::TouchBegin:
            state.Touch(event.fingerId, TouchPhase::Began, pixels);
            break;
        case ScriptedEventKind::TouchMove:
            state.Touch(event.fingerId, TouchPhase::Moved, pixels);
            break;
        case ScriptedEventKind::TouchEnd:
            state.Touch(event.fingerId, TouchPhase::Ended, pixels);
            break;
        case ScriptedEventKind::TouchCancel:
            state.Touch(event.fingerId, TouchPhase::Cancelled, pixels);
            break;
        case ScriptedEventKind::KeyDown:
            state.Key(event.key, true);
            break;
        case ScriptedEventKind::KeyUp:
            state.Key(event.key, false);
            break;
        }
    }
}

// The list is sorted, so the last entry has the latest time. Feed removes nothing, which keeps the
// result unchanged during playback.
double ScriptedInput::DurationSeconds() const {
    return _events.empty() ? 0.0 : _events.back().timeSeconds;
}

// Overwrites any time the event carried. The parameter is a copy, so the caller's event is
// untouched.
ScriptedInput& ScriptedInput::AddAtCursor(ScriptedEvent event) {
    event.timeSeconds = _cursorSeconds;
    return Add(event);
}

// Adds a press, evenly spaced moves and a release, starting at the cursor. From (0, 0) to (100, 0)
// in 1 s with 4 steps and the cursor at 2 s: press at 2, moves at 2.25, 2.5, 2.75 and 3 with x =
// 25, 50, 75 and 100, release at 3. The last move and the release share a time there and stay in
// the order they were added.
ScriptedInput& ScriptedInput::AddGesture(ScriptedEventKind press, ScriptedEventKind move,
                                         ScriptedEventKind release, int id, ScriptPosition from,
                                         ScriptPosition to, double seconds, int steps) {
    CheckTime(seconds, "gesture duration");
    // Interpolating between pixels and fractions would give meaningless points. The test precedes
    // the first Add, so a mismatch adds nothing.
    if (from.units != to.units) {
        throw std::invalid_argument(
            "ScriptedInput: a gesture's start and end must use the same units");
    }
    // The press kind decides whether id is a finger or a mouse button.
    const bool touch = press == ScriptedEventKind::TouchBegin;
    auto make = [&](ScriptedEventKind kind, double time, ScriptPosition position) {
        ScriptedEvent event =
            touch ? TouchEvent(kind, id, position) : PointerEvent(kind, position, id);
        event.timeSeconds = time;
        return event;
    };
    const double start = _cursorSeconds;
    Add(make(press, start, from));
    for (int step = 1; step <= steps; ++step) {
        // Without the casts, integer division would give 0 for every step but the last. The final
        // step gives exactly 1.
        const float along = static_cast<float>(step) / static_cast<float>(steps);
        ScriptPosition position = from;
        position.value = from.value + (to.value - from.value) * along;
        Add(make(move, start + seconds * step / steps, position));
    }
    Add(make(release, start + seconds, to));
    // Lets gestures be chained: At(1) followed by two taps held for 0.5 s gives press 1, release
    // 1.5, press 1.5, release 2.
    _cursorSeconds = start + seconds;
    return *this;
}

// --- JSON ---------------------------------------------------------------------------------------

namespace {

/// Reads one event object; every failure names the event's index.
class EventReader {
public:
    EventReader(const Json& event, std::size_t index)
        : _event(event)
        , _index(index) {}

    // The device is itself a field name and its value is the action, as in {"t": 0.5, "key":
    // "down", "name": "Space"}. The action then decides which other fields are allowed.
    ScriptedEvent Read() const {
        if (!_event.is_object()) {
            Fail("must be an object");
        }
        ScriptedEvent result;
        result.timeSeconds = Time();

        const std::string device = Device();
        const std::string action = String(device);
        if (device == "pointer") {
            ReadPointer(action, result);
        } else if (device == "touch") {
            ReadTouch(action, result);
        } else {
            // Device() returns one of three names, so only "key" is left here.
            ReadKey(action, result);
        }
        return result;
    }

private:
    // Being noreturn, it ends the path at each failed check, so the code after a check can rely on
    // it, for instance that an iterator is not end().
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument("event " + std::to_string(_index) + ": " + what);
    }

    double Time() const {
        const auto it = _event.find("t");
        if (it == _event.end()) {
            Fail("missing \"t\" (seconds)");
        }
        // The type is tested first because get<double>() on a string would throw the JSON
        // library's own exception, without the event's index.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0) {
            Fail("\"t\" must be a number of seconds >= 0");
        }
        return it->get<double>();
    }

    std::string Device() const {
        static constexpr std::array<const char*, 3> kDevices{"pointer", "touch", "key"};
        std::optional<std::string> found;
        // Goes through all three names instead of stopping at the first, so an event with both
        // "pointer" and "key" is rejected and not read as a pointer event.
        for (const char* device : kDevices) {
            if (_event.contains(device)) {
                if (found) {
                    Fail("has both \"" + *found + "\" and \"" + device + "\"; use one per event");
                }
                found = device;
            }
        }
        if (!found) {
            Fail("needs one of \"pointer\", \"touch\" or \"key\"");
        }
        return *found;
    }

    // Makes a misspelled or misplaced field an error instead of silently ignoring it: "finger" on
    // a pointer event fails. "t" and the device field are accepted without being listed.
    void CheckFields(const std::string& device, const std::string& action,
                     std::initializer_list<std::string_view> allowed) const {
        for (const auto& [name, value] : _event.items()) {
            if (name != "t" && name != device &&
                std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                Fail("unexpected field '" + name + "' for a " + device + " \"" + action +
                     "\" event");
            }
        }
    }

    // The returned reference points into the event's JSON and lives no longer than it does.
    const Json& Required(const char* name) const {
        const auto it = _event.find(name);
        if (it == _event.end()) {
            Fail(std::string("missing \"") + name + "\"");
        }
        return *it;
    }

    std::string String(const std::string& name) const {
        const Json& value = Required(name.c_str());
        if (!value.is_string()) {
            Fail("\"" + name + "\" must be a string");
        }
        return value.get<std::string>();
    }

    int Integer(const char* name, std::optional<int> fallback = std::nullopt) const {
        // The fallback covers only an absent field; one that is present with the wrong type still
        // fails below.
        if (fallback && !_event.contains(name)) {
            return *fallback;
        }
        const Json& value = Required(name);
        constexpr auto kMax = static_cast<std::int64_t>(std::numeric_limits<int>::max());
        constexpr auto kMin = static_cast<std::int64_t>(std::numeric_limits<int>::min());
        // The parser stores non-negative integers as unsigned, and one above the int64 range would
        // wrap if read as signed, so unsigned values are compared in their own type. 2147483647
        // passes; 2147483648 and 1.0 fail.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                              : value.is_number_integer() && value.get<std::int64_t>() >= kMin &&
                                    value.get<std::int64_t>() <= kMax;
        if (!fits) {
            Fail(std::string("\"") + name + "\" must be an integer");
        }
        return static_cast<int>(value.get<std::int64_t>());
    }

    ScriptPosition Position() const {
        ScriptPosition position;
        for (const char* axis : {"x", "y"}) {
            const Json& value = Required(axis);
            // Tests the value as the float that will be stored, not as the double in the JSON.
            if (!value.is_number() || !std::isfinite(value.get<float>())) {
                Fail(std::string("\"") + axis + "\" must be a number");
            }
            (axis[0] == 'x' ? position.value.x : position.value.y) = value.get<float>();
        }
        // "pixels" and a missing field both assign nothing, so they rely on the units a default
        // ScriptPosition has. Changing that default would change the meaning of existing scripts.
        if (_event.contains("units")) {
            const std::string units = String("units");
            if (units == "screen") {
                position.units = PositionUnits::ScreenFraction;
            } else if (units != "pixels") {
                Fail("unknown units '" + units + "' (expected \"pixels\" or \"screen\")");
            }
        }
        return position;
    }

    void ReadPointer(const std::string& action, ScriptedEvent& result) const {
        if (action == "down" || action == "up") {
            CheckFields("pointer", action, {"x", "y", "units", "button"});
            result.kind =
                action == "down" ? ScriptedEventKind::PointerDown : ScriptedEventKind::PointerUp;
            result.button = Integer("button", 0);
            // Add checks the same range, but its message could not name the event's index.
            if (result.button < 0 || result.button >= InputState::kMouseButtonCount) {
                Fail("\"button\" must be 0 (primary), 1 (secondary) or 2 (middle)");
            }
        } else if (action == "move") {
            // "button" is not allowed for a move, and result.button keeps its default, which must
            // lie in 0..2 for Add to accept the event.
            CheckFields("pointer", action, {"x", "y", "units"});
            result.kind = ScriptedEventKind::PointerMove;
        } else {
            Fail("unknown pointer action '" + action + "' (expected \"down\", \"move\" or \"up\")");
        }
        result.position = Position();
    }

    void ReadTouch(const std::string& action, ScriptedEvent& result) const {
        if (action == "began") {
            result.kind = ScriptedEventKind::TouchBegin;
        } else if (action == "moved") {
            result.kind = ScriptedEventKind::TouchMove;
        } else if (action == "ended") {
            result.kind = ScriptedEventKind::TouchEnd;
        } else if (action == "cancelled") {
            result.kind = ScriptedEventKind::TouchCancel;
        } else {
            Fail("unknown touch action '" + action +
                 "' (expected \"began\", \"moved\", \"ended\" or \"cancelled\")");
        }
        // All four actions take the same fields, so one check after the action is known covers
        // them. An unknown action is therefore reported before an unexpected field.
        CheckFields("touch", action, {"finger", "x", "y", "units"});
        // No fallback is given, so a touch event must always name its finger.
        result.fingerId = Integer("finger");
        result.position = Position();
    }

    void ReadKey(const std::string& action, ScriptedEvent& result) const {
        if (action == "down") {
            result.kind = ScriptedEventKind::KeyDown;
        } else if (action == "up") {
            result.kind = ScriptedEventKind::KeyUp;
        } else {
            Fail("unknown key action '" + action + "' (expected \"down\" or \"up\")");
        }
        CheckFields("key", action, {"name"});
        const std::string name = String("name");
        // Case is ignored but the full name is needed: "space" works, and the digit row's 1 key is
        // "Alpha1", not "1".
        const std::optional<KeyCode> key = KeyFromName(name);
        if (!key) {
            Fail("unknown key name '" + name + "'");
        }
        result.key = *key;
    }

    // A reference, so the JSON must outlive the reader. FromJson uses each reader only within the
    // expression that creates it.
    const Json& _event;
    std::size_t _index;
};

} // namespace

// Reports its own checks, parse errors and bad events as std::invalid_argument. An empty "events"
// array is valid and gives a script with a duration of 0.
ScriptedInput ScriptedInput::FromJson(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& error) { // a parse error, or a number out of range
        throw std::invalid_argument(std::string("scripted input: not valid JSON: ") + error.what());
    }
    if (!root.is_object()) {
        throw std::invalid_argument(
            "scripted input: the top level must be an object with an \"events\" array");
    }
    // Unknown names are refused so that a misspelled "events" is reported by name.
    for (const auto& [name, value] : root.items()) {
        if (name == "description" && !value.is_string()) {
            throw std::invalid_argument("scripted input: \"description\" must be a string");
        }
        if (name != "events" && name != "description") {
            throw std::invalid_argument("scripted input: unexpected top-level field '" + name +
                                        "'");
        }
    }
    const auto events = root.find("events");
    if (events == root.end() || !events->is_array()) {
        throw std::invalid_argument("scripted input: needs an \"events\" array");
    }

    ScriptedInput script;
    for (std::size_t i = 0; i < events->size(); ++i) {
        // The array need not be in time order, because Add sorts while inserting. The index in
        // EventReader's messages is the position in the array, not in the sorted list.
        script.Add(EventReader((*events)[i], i).Read());
    }
    return script;
}

} // namespace pulley
