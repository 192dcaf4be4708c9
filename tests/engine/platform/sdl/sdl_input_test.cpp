/*
 * Builds SDL events by hand, feeds them through a translator into an InputState and reads the
 * state back the way a game would. The translator remembers the screen metrics and which finger
 * numbers are in use, while the state holds buttons, keys and touches with their presses and
 * releases for the current frame. BeginFrame comes before each batch of events, so something
 * pressed in an earlier batch reads as held and no longer as newly down. The last test checks the
 * scancode lookup alone, with no events involved.
 */
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/sdl_key_map.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

/// A 540 x 960 point window drawn at twice the density, as on a phone-like screen.
SdlInputTranslator HighDensity() {
    SdlInputTranslator translator;
    // The window size in points comes first, then the drawable size in pixels. Mouse events are
    // scaled by the ratio, 1080 / 540 = 2, while finger fractions are multiplied by the pixel size
    // directly.
    translator.SetMetrics({540, 960, 1080, 1920});
    return translator;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL reports fingers as fractions of the window from its top-left corner, not in points like the
// mouse. The id is whatever number SDL picked, so tests use large ones to show that it does not
// leak into the state.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Only the scancode is filled in, not the layout-dependent key symbol, so a lookup by symbol would
// find nothing here.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}

TEST(SdlInputTranslator, ScalesMousePointsToPixelsAndFlipsYToTheBottomLeft) {
    SdlInputTranslator translator = HighDensity();
    InputState state;
    state.BeginFrame();
    // (100, 200) points from the top-left is (200, 400) pixels, 1920 - 400 = 1520 from the bottom.
    translator.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200), state);
    EXPECT_TRUE(state.GetMouseButtonDown(0));
    EXPECT_EQ(state.MousePosition(), Vector2(200.0f, 1520.0f));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The top-right corner: y = 0 points must become the full height of 1920, so the flip is
    // height minus y with no pixel taken off. Motion alone has to update the position, with no
    // button event.
    motion.motion.x = 540;
    motion.motion.y = 0;
    translator.Feed(motion, state);
    EXPECT_EQ(state.MousePosition(), Vector2(1080.0f, 1920.0f));
}

TEST(SdlInputTranslator, MapsLeftRightAndMiddleButtonsAndDropsOthers) {
    SdlInputTranslator translator = HighDensity();
    InputState state;
    state.BeginFrame();
    translator.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0), state);
    translator.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0), state);
    translator.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0), state);
    // SDL numbers the middle button 2 and the right one 3, but the state has right as 1 and middle
    // as 2, so the two cannot be passed on by subtracting one. Button 0 staying up shows that the
    // dropped side button did not fall back to the left one.
    EXPECT_FALSE(state.GetMouseButton(0));
    EXPECT_TRUE(state.GetMouseButtonDown(1));
    EXPECT_TRUE(state.GetMouseButtonDown(2));
}

TEST(SdlInputTranslator, WhileTheDebugPanelHasThePointerOnlyReleasesGetThrough) {
    SdlInputTranslator translator = HighDensity();
    InputState state;
    state.BeginFrame();
    translator.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10), state);
    // A new frame makes the left button one that is already held when the panel takes the pointer.
    // Without the release getting through, it would stay held in the game after the user let go.
    state.BeginFrame();
    translator.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10), state, true);
    translator.Feed(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10), state, true);
    EXPECT_FALSE(state.GetMouseButton(1)) << "a press over the panel is the panel's";
    EXPECT_TRUE(state.GetMouseButtonUp(0)) << "a button held before must still come up";
}

TEST(SdlInputTranslator, NumbersFingersFromZeroAndReusesFreedNumbers) {
    SdlInputTranslator translator = HighDensity();
    InputState state;
    state.BeginFrame();
    // Normalised (0.25, 0.75) from the top-left is (270, 1440) pixels, 480 from the bottom.
    translator.Feed(Finger(SDL_FINGERDOWN, 7001, 0.25f, 0.75f), state);
    translator.Feed(Finger(SDL_FINGERDOWN, 7002, 0.5f, 0.5f), state);
    ASSERT_EQ(state.TouchCount(), 2);
    EXPECT_EQ(state.GetTouch(0).fingerId, 0);
    EXPECT_EQ(state.GetTouch(0).position, Vector2(270.0f, 480.0f));
    EXPECT_EQ(state.GetTouch(1).fingerId, 1);
    state.BeginFrame();
    // Only x changes, by 0.25 of 1080 pixels, which gives the delta of 270.
    translator.Feed(Finger(SDL_FINGERMOTION, 7001, 0.5f, 0.75f), state);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(state.GetTouch(0).deltaPosition, Vector2(270.0f, 0.0f));
    // The translator frees number 0 at once, but the ended touch stays readable in the state until
    // the next BeginFrame.
    translator.Feed(Finger(SDL_FINGERUP, 7001, 0.5f, 0.75f), state);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(translator.LiveFingerCount(), 1u);
    // BeginFrame drops the ended touch, so 7002 moves to index 0 while keeping fingerId 1. The new
    // finger lands at index 1 with fingerId 0: a touch's index and its number are separate things,
    // and only the number stays fixed while a finger is down.
    state.BeginFrame();
    translator.Feed(Finger(SDL_FINGERDOWN, 7003, 0.1f, 0.1f), state);
    ASSERT_EQ(state.TouchCount(), 2);
    EXPECT_EQ(state.GetTouch(1).fingerId, 0) << "the lowest free number";
    translator.Feed(Finger(SDL_FINGERUP, 9999, 0.1f, 0.1f), state);
    EXPECT_EQ(state.TouchCount(), 2) << "an unknown finger's end is ignored";
}

TEST(SdlInputTranslator, FeedsKeysByPositionWithoutRepeats) {
    SdlInputTranslator translator = HighDensity();
    InputState state;
    state.BeginFrame();
    translator.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), state);
    state.BeginFrame();
    // The repeat comes in the frame after the press, so the key is held but must not read as newly
    // pressed.
    translator.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1), state);
    translator.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_KP_5), state);
    EXPECT_TRUE(state.GetKey(KeyCode::Space));
    EXPECT_FALSE(state.GetKeyDown(KeyCode::Space)) << "a repeat is not a new press";
    EXPECT_FALSE(state.AnyKeyDown()) << "keys without a KeyCode are dropped";
    // The two flags are separate: the first says the panel has the pointer, the second that it has
    // the keyboard.
    translator.Feed(Key(SDL_KEYUP, SDL_SCANCODE_SPACE), state, false, true);
    EXPECT_TRUE(state.GetKeyUp(KeyCode::Space)) << "releases pass even while the panel types";
}

TEST(SdlInputTranslator, LosingFocusReleasesEverythingHeld) {
    SdlInputTranslator translator = HighDensity();
    InputState state;
    state.BeginFrame();
    translator.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_A), state);
    translator.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), state);
    translator.Feed(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), state);
    state.BeginFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Held input has to be let go here, since its real releases may go to another window. Touches
    // end as Cancelled, not Ended, so a game can tell them from a finger that was lifted. The
    // translator's finger numbers must be cleared along with the state, or the next finger would
    // not start from 0.
    translator.Feed(focus, state);
    EXPECT_TRUE(state.GetKeyUp(KeyCode::A));
    EXPECT_TRUE(state.GetMouseButtonUp(0));
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Cancelled);
    EXPECT_EQ(translator.LiveFingerCount(), 0u);
}

TEST(KeyCodeForScancode, FollowsTheUsLayoutPositions) {
    struct Case {
        SDL_Scancode scancode;
        std::optional<KeyCode> key;
    };
    // The cases take both ends of the letter, digit and function key runs. SDL places 0 after 9,
    // so Alpha0 cannot be reached by counting down from the 1 key. Two scancodes may share a
    // KeyCode, as the back button does with Escape, and nullopt marks a key that is dropped.
    const Case cases[] = {
        {SDL_SCANCODE_A, KeyCode::A},
        {SDL_SCANCODE_Z, KeyCode::Z},
        {SDL_SCANCODE_1, KeyCode::Alpha1},
        {SDL_SCANCODE_9, KeyCode::Alpha9},
        {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_F1, KeyCode::F1},
        {SDL_SCANCODE_F12, KeyCode::F12},
        {SDL_SCANCODE_GRAVE, KeyCode::Backquote},
        {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
        {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
        {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
        {SDL_SCANCODE_CAPSLOCK, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeForScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    }
}

} // namespace
} // namespace pulley
