// InputState: the pointer, touch, keyboard and screen state that game code reads each frame.
//
// Frame contract. At the start of every frame the backend (headless, SDL window, ScriptedInput)
// calls BeginFrame(), then feeds the events that arrived since the previous frame in the order
// they happened; game code then reads the state for the rest of the frame. So "Down"/"Up" queries
// and touch phases describe the events fed since the last BeginFrame(), and "held" queries the
// state after all of them.
//
// Coordinates. Every position, fed or read, is in pixels with the origin at the bottom-left corner
// of the screen and +y up, the way engines report the mouse and touches to game code. A backend
// whose window system counts from the top-left flips y (height - y) before feeding.
//
// Mouse and touch are separate devices: this class never makes mouse events out of touches or
// touches out of the mouse. Whether a touch screen also drives the mouse (as phones' browsers do)
// is the backend's decision; such a backend feeds both.
//
// Touch rules (none of them ever loses a tap):
// - Began adds a touch with phase Began and zero delta. A Began for a finger that still has a
//   live touch means its end was lost: that touch is cancelled first.
// - Moved on a touch that began this frame keeps phase Began and takes the new position;
//   otherwise the phase becomes Moved and deltaPosition is the change since the start of this
//   frame. A Moved to the touch's current position changes nothing.
// - Ended/Cancelled on a touch that began in an earlier frame shows that phase this frame; the
//   touch is removed by the next BeginFrame(). A touch that begins and ends within one frame shows
//   Began this frame (at its final position) and Ended/Cancelled the next frame, then is removed.
// - Moved/Ended/Cancelled for a finger with no live touch are ignored. A finger id can be reused
//   at once, so while an ended touch is still listed a new touch with the same id may be too.
// Touches() lists touches in the order they began.
#pragma once

#include "engine/core/types.h"
#include "engine/input/key_code.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace pulley {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One finger on the screen as seen this frame.
struct Touch {
    int fingerId = 0;
    /// Pixels, origin bottom-left, +y up.
    Vector2 position{0.0f};
    /// Pixels moved since the previous frame; zero in the frame the touch began.
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    /// Buttons 0 (primary), 1 (secondary) and 2 (middle); backends drop any others.
    static constexpr int kMouseButtonCount = 3;

    // --- Frame boundary -------------------------------------------------------------------

    /// Starts a frame; call before feeding the frame's events. Turns last frame's Down/Up edges
    /// into plain held/released, removes touches that showed Ended or Cancelled, shows deferred
    /// ends of touches that began and ended within last frame, and marks the other touches
    /// Stationary with zero delta.
    void BeginFrame();

    // --- Feeding (backends, between BeginFrame and the frame's reads) ----------------------

    /// The mouse moved to `positionPixels`. Marks the mouse present.
    void PointerMoved(Vector2 positionPixels);
    /// Mouse `button` (0..2) was pressed or released. A press of a held button or a release of a
    /// released one (key repeat, focus changes) is ignored. Marks the mouse present. Throws
    /// std::out_of_range for another button number.
    void PointerButton(int button, bool pressed);
    /// A touch event for finger `fingerId` (see the touch rules above). `phase` is Began, Moved,
    /// Ended or Cancelled; Stationary is not an event and throws std::invalid_argument.
    void Touch(int fingerId, TouchPhase phase, Vector2 positionPixels);
    /// `key` was pressed or released; repeated presses while held are ignored, as for buttons.
    /// Throws std::invalid_argument for a value outside KeyCode.
    void Key(KeyCode key, bool pressed);
    /// The screen (window drawable area) size in pixels and its density in dots per inch; dpi 0
    /// means unknown. Throws std::invalid_argument for a negative size or a negative or non-finite
    /// dpi.
    void SetScreen(int widthPixels, int heightPixels, float dpi);
    /// Releases every held key and mouse button (they report Up this frame) and cancels every live
    /// touch; for a window that lost focus and will never see those releases.
    void ReleaseAll();
    /// Whether a mouse is attached; pointer events also set it. False until then.
    void SetMousePresent(bool present) { _mousePresent = present; }
    /// Whether the device has a touch screen; false unless the backend says so. Touch events are
    /// accepted either way (a script may feed touches to a desktop run).
    void SetTouchSupported(bool supported) { _touchSupported = supported; }

    // --- Reading (game code) -------------------------------------------------------------------
    // Mouse button queries throw std::out_of_range for a button outside 0..2.

    /// Button is held after this frame's events.
    bool GetMouseButton(int button) const;
    /// Button went down this frame (true even if it was also released this frame).
    bool GetMouseButtonDown(int button) const;
    /// Button went up this frame (true even if it was pressed this frame too).
    bool GetMouseButtonUp(int button) const;
    /// Last mouse position in pixels, origin bottom-left, +y up; (0, 0) before any move.
    Vector2 MousePosition() const { return _mousePosition; }
    bool MousePresent() const { return _mousePresent; }

    int TouchCount() const { return static_cast<int>(_touches.size()); }
    /// The touch at `index` (0..TouchCount()-1) for this frame; throws std::out_of_range outside.
    /// The reference is valid until the next feeding call or BeginFrame().
    const pulley::Touch& GetTouch(int index) const;
    /// This frame's touches in the order they began; valid until the next feeding call.
    std::span<const pulley::Touch> Touches() const { return _touches; }
    bool TouchSupported() const { return _touchSupported; }

    /// Key is held after this frame's events.
    bool GetKey(KeyCode key) const;
    /// Key went down this frame (true even if it was also released this frame).
    bool GetKeyDown(KeyCode key) const;
    /// Key went up this frame (true even if it was pressed this frame too).
    bool GetKeyUp(KeyCode key) const;
    /// Some key or mouse button is held.
    bool AnyKey() const;
    /// Some key or mouse button went down this frame.
    bool AnyKeyDown() const;

    int ScreenWidth() const { return _screenWidthPixels; }
    int ScreenHeight() const { return _screenHeightPixels; }
    /// Dots per inch; 0 when the backend does not know.
    float ScreenDpi() const { return _screenDpi; }

private:
    struct ButtonState {
        bool held = false;
        bool down = false; // went down since BeginFrame
        bool up = false;   // went up since BeginFrame
    };
    // Bookkeeping a Touch carries that game code does not see; kept parallel to _touches so that
    // Touches() can hand out the public records as one contiguous span.
    struct TouchTrack {
        Vector2 frameStartPosition{0.0f};
        std::optional<TouchPhase> endNextFrame; // set when a touch ends in the frame it began
    };

    static void Apply(ButtonState& state, bool pressed);
    const ButtonState& MouseButton(int button) const;
    /// Index of the touch for `fingerId` that has not ended, or nullopt.
    std::optional<std::size_t> FindLiveTouch(int fingerId) const;
    void EndTouch(std::size_t index, TouchPhase phase, Vector2 positionPixels);

    std::array<ButtonState, kMouseButtonCount> _mouseButtons{};
    std::array<ButtonState, kKeyCodeCount> _keys{};
    Vector2 _mousePosition{0.0f};
    bool _mousePresent = false;
    bool _touchSupported = false;
    // The member function Touch() hides the struct's name inside the class, hence pulley::Touch.
    std::vector<pulley::Touch> _touches;
    std::vector<TouchTrack> _touchTracks;
    int _screenWidthPixels = 0;
    int _screenHeightPixels = 0;
    float _screenDpi = 0.0f;
};

} // namespace pulley
