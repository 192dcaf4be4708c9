/*
 * Checks the per-frame input state: BeginFrame opens a frame, event calls feed it, and the getters
 * read what is held, which edges occurred and which touches are listed. BeginFrame clears the
 * edges, turns live touches stationary and drops finished ones, while held buttons, the mouse
 * position and the screen values carry over. Mouse buttons and keys are run through one shared
 * edge table, and touches through a runner that follows a single finger across frames. The last
 * tests cover key names in both directions.
 */
#include "engine/input/input_state.h"
#include "engine/input/key_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace glm {
// Readable failure messages for positions.
inline void PrintTo(const vec2& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ")";
}
} // namespace glm

namespace pulley {
namespace {

// One frame of a table-driven test: the events fed after BeginFrame and what the frame reads.
struct ButtonFrame {
    std::vector<bool> presses; // fed in order; true = press, false = release
    bool held;
    bool down;
    bool up;
};

// Press/release sequences and the edges a frame must report, worked out by hand from the rule
// "held is the state after the frame's events; down/up say whether any press/release happened".
const std::vector<ButtonFrame> kButtonFrames = {
    {{true}, true, true, false},         // 1: press
    {{}, true, false, false},            // 2: still held, no edge
    {{false}, false, false, true},       // 3: release
    {{}, false, false, false},           // 4: idle
    {{true, false}, false, true, true},  // 5: tap inside one frame: both edges, not held
    {{}, false, false, false},           // 6: the tap's edges are gone
    {{true}, true, true, false},         // 7: press
    {{false, true}, true, true, true},   // 8: release and press again: both edges, held
    {{true}, true, false, false},        // 9: repeated press while held (key repeat): no edge
    {{false, false}, false, false, true} // 10: release twice: one release
};

TEST(InputState, MouseButtonEdgesFollowTheFrameTable) {
    InputState input;
    int frame = 1;
    // One InputState runs through all ten rows, so each result depends on the rows before it: row
    // 9 reports no edge only because row 8 left the button held. Rows can't be moved or removed on
    // their own.
    for (const ButtonFrame& expected : kButtonFrames) {
        SCOPED_TRACE("frame " + std::to_string(frame++));
        // BeginFrame has to come before the events. Called after them, it would clear the edges
        // that the checks below read.
        input.BeginFrame();
        for (bool pressed : expected.presses) {
            input.PointerButton(0, pressed);
        }
        EXPECT_EQ(input.GetMouseButton(0), expected.held);
        EXPECT_EQ(input.GetMouseButtonDown(0), expected.down);
        EXPECT_EQ(input.GetMouseButtonUp(0), expected.up);
    }
}

TEST(InputState, KeyEdgesFollowTheFrameTable) {
    InputState input;
    int frame = 1;
    for (const ButtonFrame& expected : kButtonFrames) {
        SCOPED_TRACE("frame " + std::to_string(frame++));
        input.BeginFrame();
        for (bool pressed : expected.presses) {
            // Keys must obey the same rule as mouse buttons, so they are fed from the same table
            // and a change to a row affects both tests.
            input.Key(KeyCode::Space, pressed);
        }
        EXPECT_EQ(input.GetKey(KeyCode::Space), expected.held);
        EXPECT_EQ(input.GetKeyDown(KeyCode::Space), expected.down);
        EXPECT_EQ(input.GetKeyUp(KeyCode::Space), expected.up);
        // A different key never sees Space's events.
        EXPECT_FALSE(input.GetKey(KeyCode::Return) || input.GetKeyDown(KeyCode::Return) ||
                     input.GetKeyUp(KeyCode::Return));
    }
}

TEST(InputState, MouseButtonsAreIndependent) {
    InputState input;
    input.BeginFrame();
    input.PointerButton(1, true);
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButton(2));
    EXPECT_FALSE(input.GetMouseButtonDown(2));
}

TEST(InputState, MouseButtonOutsideZeroToTwoThrows) {
    InputState input;
    // -1 and 3 lie just outside the valid range 0 to 2. Feeding and reading both throw, so a wrong
    // index is never taken for a button that is simply not pressed.
    for (int button : {-1, 3, 100}) {
        SCOPED_TRACE(button);
        EXPECT_THROW(input.PointerButton(button, true), std::out_of_range);
        EXPECT_THROW((void)input.GetMouseButton(button), std::out_of_range);
        EXPECT_THROW((void)input.GetMouseButtonDown(button), std::out_of_range);
        EXPECT_THROW((void)input.GetMouseButtonUp(button), std::out_of_range);
    }
}

TEST(InputState, KeyOutsideTheEnumerationThrows) {
    InputState input;
    // Key values run from 0 to kKeyCodeCount - 1, so the count itself is the first invalid one.
    const auto bad = static_cast<KeyCode>(kKeyCodeCount);
    EXPECT_THROW(input.Key(bad, true), std::invalid_argument);
    EXPECT_THROW((void)input.GetKey(bad), std::invalid_argument);
}

TEST(InputState, MousePositionIsTheLastMoveAndSurvivesFrames) {
    InputState input;
    EXPECT_FALSE(input.MousePresent());
    EXPECT_EQ(input.MousePosition(), Vector2(0.0f, 0.0f));
    input.BeginFrame();
    input.PointerMoved({10.0f, 20.0f});
    // The later move replaces the earlier one, because positions are absolute and are not added
    // up.
    input.PointerMoved({30.0f, 5.0f});
    EXPECT_TRUE(input.MousePresent());
    EXPECT_EQ(input.MousePosition(), Vector2(30.0f, 5.0f));
    input.BeginFrame();
    EXPECT_EQ(input.MousePosition(), Vector2(30.0f, 5.0f));
}

TEST(InputState, MousePresenceCanBeDeclaredByTheBackend) {
    InputState input;
    input.SetMousePresent(true);
    EXPECT_TRUE(input.MousePresent());
    // The backend can also withdraw the mouse, but that does not last: the next pointer event
    // turns presence on again.
    input.SetMousePresent(false);
    EXPECT_FALSE(input.MousePresent());
    input.PointerButton(0, true); // any pointer event proves a mouse is there
    EXPECT_TRUE(input.MousePresent());
}

TEST(InputState, AnyKeyCoversKeysAndMouseButtons) {
    InputState input;
    input.BeginFrame();
    EXPECT_FALSE(input.AnyKey());
    EXPECT_FALSE(input.AnyKeyDown());

    input.Key(KeyCode::F5, true);
    EXPECT_TRUE(input.AnyKey());
    EXPECT_TRUE(input.AnyKeyDown());

    input.BeginFrame();
    EXPECT_TRUE(input.AnyKey());
    EXPECT_FALSE(input.AnyKeyDown());
    // There is no BeginFrame between this release and the check below, so AnyKey has to follow the
    // event at once within the same frame.
    input.Key(KeyCode::F5, false);
    EXPECT_FALSE(input.AnyKey());

    input.BeginFrame();
    input.PointerButton(2, true);
    EXPECT_TRUE(input.AnyKey());
    EXPECT_TRUE(input.AnyKeyDown());

    input.BeginFrame();
    input.Touch(0, TouchPhase::Began, {1.0f, 1.0f}); // a touch is not a key
    // With the button up, only the touch is left active, so AnyKey would be true here if touches
    // counted. The release is an up edge, which AnyKeyDown ignores.
    input.PointerButton(2, false);
    EXPECT_FALSE(input.AnyKey());
    EXPECT_FALSE(input.AnyKeyDown());
}

// Expected touch as read in one frame.
struct TouchFrame {
    // Called right after BeginFrame; a function that does nothing stands for a frame without
    // events.
    std::function<void(InputState&)> feed;
    int count;
    TouchPhase phase; // of touch 0, when count > 0
    Vector2 position;
    // Movement since the start of the frame, zero in the frame where the touch begins.
    Vector2 delta;
};

// Plays the rows against one InputState, so a touch carries over from row to row. Only touch 0 is
// read and its finger id must be 1, so rows have to feed finger 1 and can't describe a second
// touch.
void RunTouchFrames(const std::vector<TouchFrame>& frames) {
    InputState input;
    int frame = 1;
    for (const TouchFrame& expected : frames) {
        SCOPED_TRACE("frame " + std::to_string(frame++));
        input.BeginFrame();
        expected.feed(input);
        // A wrong count stops the run here, before GetTouch(0) could throw on an empty list.
        // ASSERT returns from this helper only, so a test that calls it twice still makes its
        // second run.
        ASSERT_EQ(input.TouchCount(), expected.count);
        // With no touch to read, the phase, position and delta in such a row are fillers and go
        // unchecked.
        if (expected.count == 0) {
            continue;
        }
        const Touch& touch = input.GetTouch(0);
        EXPECT_EQ(touch.fingerId, 1);
        EXPECT_EQ(touch.phase, expected.phase);
        EXPECT_EQ(touch.position, expected.position);
        EXPECT_EQ(touch.deltaPosition, expected.delta);
    }
}

TEST(InputState, TouchGoesBeganMovedStationaryEndedRemoved) {
    using P = TouchPhase;
    auto feed = [](P phase, Vector2 at) {
        // Phase and position are captured by value because the row's function runs later, when the
        // call to feed has already returned.
        return [=](InputState& input) { input.Touch(1, phase, at); };
    };
    auto nothing = [](InputState&) {};
    // Deltas by hand: frame 3 moves (10,20)->(15,26) = (5,6); frame 4 starts at (15,26) and ends
    // at (25,28) after two moves = (10,2); frame 6 ends at (27,28) from (25,28) = (2,0).
    RunTouchFrames({
        {feed(P::Began, {10, 20}), 1, P::Began, {10, 20}, {0, 0}},
        {nothing, 1, P::Stationary, {10, 20}, {0, 0}},
        {feed(P::Moved, {15, 26}), 1, P::Moved, {15, 26}, {5, 6}},
        {[](InputState& input) {
             // The delta spans the whole frame, not the last event: the final step alone, (20,30)
             // to (25,28), would be (5,-2).
             input.Touch(1, TouchPhase::Moved, {20, 30});
             input.Touch(1, TouchPhase::Moved, {25, 28});
         },
         1,
         P::Moved,
         {25, 28},
         {10, 2}},
        {nothing, 1, P::Stationary, {25, 28}, {0, 0}},
        {feed(P::Ended, {27, 28}), 1, P::Ended, {27, 28}, {2, 0}},
        {nothing, 0, P::Began, {}, {}},
    });
}

TEST(InputState, TapInsideOneFrameShowsBeganThenEnded) {
    using P = TouchPhase;
    // The tap moves before lifting; Began shows the final position, the deferred Ended does not
    // move it again, so its delta is zero.
    RunTouchFrames({
        {[](InputState& input) {
             // A touch shows one phase per frame, so an end that arrives in the frame of its Began
             // is held back until the next one. Otherwise code that reads the touch once per frame
             // would never see it begin. The tap is therefore listed for two frames and gone in
             // the third.
             input.Touch(1, TouchPhase::Began, {5, 5});
             input.Touch(1, TouchPhase::Moved, {6, 7});
             input.Touch(1, TouchPhase::Ended, {8, 9});
         },
         1,
         P::Began,
         {8, 9},
         {0, 0}},
        {[](InputState&) {}, 1, P::Ended, {8, 9}, {0, 0}},
        {[](InputState&) {}, 0, P::Began, {}, {}},
    });
}

TEST(InputState, MovingATouchThatBeganThisFrameKeepsBegan) {
    InputState input;
    input.BeginFrame();
    input.Touch(1, TouchPhase::Began, {0, 0});
    // The move updates the position but must not replace Began, or the start of the touch would be
    // lost. The delta stays zero although the finger moved by (4,3), since the touch had no
    // position before this frame.
    input.Touch(1, TouchPhase::Moved, {4, 3});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(4, 3));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(0, 0));
}

TEST(InputState, CancelBehavesLikeEnd) {
    using P = TouchPhase;
    // The cancel arrives a frame after the Began, so it shows at once and still carries its
    // movement: (1,1) to (3,1) is (2,0).
    RunTouchFrames({
        {[](InputState& input) {
             input.Touch(1, TouchPhase::Began, {1, 1});
         },
         1,
         P::Began,
         {1, 1},
         {0, 0}},
        {[](InputState& input) {
             input.Touch(1, TouchPhase::Cancelled, {3, 1});
         },
         1,
         P::Cancelled,
         {3, 1},
         {2, 0}},
        {[](InputState&) {}, 0, P::Began, {}, {}},
    });
    // Here the cancel arrives in the same frame as the Began, so it is deferred by one frame, just
    // like the end of a tap.
    RunTouchFrames({
        {[](InputState& input) {
             input.Touch(1, TouchPhase::Began, {1, 1});
             input.Touch(1, TouchPhase::Cancelled, {1, 1});
         },
         1,
         P::Began,
         {1, 1},
         {0, 0}},
        {[](InputState&) {}, 1, P::Cancelled, {1, 1}, {0, 0}},
        {[](InputState&) {}, 0, P::Began, {}, {}},
    });
}

TEST(InputState, EventsForUnknownFingersAreIgnored) {
    InputState input;
    input.BeginFrame();
    // The list is empty, and none of these phases may add to it: only Began creates a touch.
    input.Touch(7, TouchPhase::Moved, {1, 1});
    input.Touch(7, TouchPhase::Ended, {1, 1});
    input.Touch(7, TouchPhase::Cancelled, {1, 1});
    EXPECT_EQ(input.TouchCount(), 0);

    input.Touch(1, TouchPhase::Began, {2, 2});
    input.BeginFrame();
    // Now finger 1 is live, so this shows that an event for finger 7 is not applied to some other
    // touch. Finger 1 keeps its place and turns stationary as in any frame without events of its
    // own.
    input.Touch(7, TouchPhase::Moved, {9, 9});
    input.Touch(7, TouchPhase::Ended, {9, 9});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(2, 2));
}

TEST(InputState, EventsAfterATouchEndedAreIgnored) {
    InputState input;
    input.BeginFrame();
    input.Touch(1, TouchPhase::Began, {0, 0});
    input.BeginFrame();
    input.Touch(1, TouchPhase::Ended, {1, 0});
    // The ended touch stays listed until the next BeginFrame, so its id can still be found. Late
    // events must change neither its phase nor its final position (1,0).
    input.Touch(1, TouchPhase::Moved, {5, 5});
    input.Touch(1, TouchPhase::Cancelled, {6, 6});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(1, 0));
}

TEST(InputState, MoveToTheSamePositionStaysStationary) {
    InputState input;
    input.BeginFrame();
    input.Touch(1, TouchPhase::Began, {3, 4});
    input.BeginFrame();
    // The phase follows a change of position, not the mere arrival of a Moved event.
    input.Touch(1, TouchPhase::Moved, {3, 4});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(InputState, SeveralTouchesAreListedInTheOrderTheyBegan) {
    InputState input;
    input.BeginFrame();
    input.Touch(5, TouchPhase::Began, {50, 0});
    input.Touch(2, TouchPhase::Began, {20, 0});
    input.BeginFrame();
    // A new touch goes to the end of the list, so the order is 5, 2, 9: neither the finger id nor
    // the order of this frame's events decides it.
    input.Touch(9, TouchPhase::Began, {90, 0});
    input.Touch(5, TouchPhase::Moved, {55, 0});

    ASSERT_EQ(input.TouchCount(), 3);
    const auto touches = input.Touches();
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].fingerId, 5);
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(touches[1].fingerId, 2);
    EXPECT_EQ(touches[1].phase, TouchPhase::Stationary);
    EXPECT_EQ(touches[2].fingerId, 9);
    EXPECT_EQ(touches[2].phase, TouchPhase::Began);
    // Equal addresses show that both calls give access to the same element, not to separate
    // copies.
    EXPECT_EQ(&input.GetTouch(1), &touches[1]);

    // Removing the middle touch keeps the others in order.
    input.BeginFrame();
    input.Touch(2, TouchPhase::Ended, {20, 0});
    // The ended touch was still listed in the frame of its end; it is this second BeginFrame that
    // removes it. Finger 9 then moves from index 2 to 1, so an index does not identify a touch
    // across frames.
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 5);
    EXPECT_EQ(input.GetTouch(1).fingerId, 9);
}

TEST(InputState, GetTouchOutsideTheListThrows) {
    InputState input;
    EXPECT_THROW((void)input.GetTouch(0), std::out_of_range);
    // A touch is listed as soon as its event is fed, even before the first BeginFrame.
    input.Touch(1, TouchPhase::Began, {0, 0});
    EXPECT_NO_THROW((void)input.GetTouch(0));
    EXPECT_THROW((void)input.GetTouch(1), std::out_of_range);
    EXPECT_THROW((void)input.GetTouch(-1), std::out_of_range);
}

TEST(InputState, AFingerIdReusedRightAfterItsEndStartsANewTouch) {
    InputState input;
    input.BeginFrame();
    input.Touch(1, TouchPhase::Began, {0, 0});
    input.BeginFrame();
    input.Touch(1, TouchPhase::Ended, {0, 0});
    // For the rest of this frame two entries share finger id 1, the ended touch and the new one. A
    // lookup by id has to pick the live entry, or the move below would be lost on the ended touch.
    input.Touch(1, TouchPhase::Began, {40, 40});
    input.Touch(1, TouchPhase::Moved, {41, 40}); // goes to the new touch, not the ended one

    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(0, 0));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).position, Vector2(41, 40));

    // The ended entry drops out and the new touch moves up from index 1 to 0.
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(41, 40));
}

TEST(InputState, ASecondBeganForALiveFingerCancelsTheLostTouch) {
    InputState input;
    input.BeginFrame();
    input.Touch(1, TouchPhase::Began, {10, 10});
    input.BeginFrame();
    // No end was reported for the first touch, so the state closes it itself. It is cancelled at
    // its last known position (10,10) instead of jumping to (80,80), and the new touch gets an
    // entry of its own.
    input.Touch(1, TouchPhase::Began, {80, 80});

    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Cancelled);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(10, 10));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(80, 80));
}

TEST(InputState, StationaryIsNotAnEvent) {
    InputState input;
    // Stationary is what a frame without movement yields, so it can't be fed. It throws even
    // though finger 1 is not live, whereas a Moved or Ended for an unknown finger is ignored.
    EXPECT_THROW(input.Touch(1, TouchPhase::Stationary, {0, 0}), std::invalid_argument);
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(InputState, TouchesDoNotDriveTheMouse) {
    InputState input;
    input.BeginFrame();
    input.Touch(1, TouchPhase::Began, {100, 200});
    EXPECT_FALSE(input.MousePresent());
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), Vector2(0, 0));

    // The other direction holds too: a mouse press neither adds a touch nor moves the one that is
    // there.
    input.PointerButton(0, true);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(100, 200));
    EXPECT_EQ(input.TouchCount(), 1);
}

TEST(InputState, ReleaseAllReleasesEverythingHeldAndCancelsTouches) {
    InputState input;
    input.BeginFrame();
    input.Key(KeyCode::W, true);
    input.PointerButton(0, true);
    input.Touch(1, TouchPhase::Began, {1, 1});
    input.Touch(2, TouchPhase::Began, {2, 2});
    // Finger 2 taps within one frame, so its end is deferred and takes effect at the BeginFrame
    // below. It has therefore already ended when ReleaseAll runs.
    input.Touch(2, TouchPhase::Ended, {2, 2});
    input.BeginFrame();
    // Called after BeginFrame so that the releases count as edges of this frame; made before it,
    // they would be cleared before the checks could see them.
    input.ReleaseAll();

    EXPECT_FALSE(input.GetKey(KeyCode::W));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetKeyUp(KeyCode::A)); // was not held, so no release
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Cancelled);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended); // its deferred end is kept
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(InputState, ScreenSizeAndDpiAreStored) {
    InputState input;
    EXPECT_EQ(input.ScreenWidth(), 0);
    EXPECT_EQ(input.ScreenHeight(), 0);
    EXPECT_EQ(input.ScreenDpi(), 0.0f);
    input.SetScreen(1080, 1920, 420.0f);
    // Screen values are not per-frame state, so a new frame must leave them alone.
    input.BeginFrame();
    EXPECT_EQ(input.ScreenWidth(), 1080);
    EXPECT_EQ(input.ScreenHeight(), 1920);
    EXPECT_EQ(input.ScreenDpi(), 420.0f);
}

TEST(InputState, BadScreenValuesThrowAndKeepTheOldOnes) {
    InputState input;
    input.SetScreen(800, 600, 96.0f);
    // Each call spoils a single argument and repeats accepted values for the others, so a throw
    // can only be due to that one.
    EXPECT_THROW(input.SetScreen(-1, 600, 96.0f), std::invalid_argument);
    EXPECT_THROW(input.SetScreen(800, -1, 96.0f), std::invalid_argument);
    EXPECT_THROW(input.SetScreen(800, 600, -1.0f), std::invalid_argument);
    // NaN compares false with every number, so a test for a negative dpi alone would let it
    // through; infinity would pass such a test as well.
    EXPECT_THROW(input.SetScreen(800, 600, std::numeric_limits<float>::quiet_NaN()),
                 std::invalid_argument);
    EXPECT_THROW(input.SetScreen(800, 600, std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    EXPECT_EQ(input.ScreenWidth(), 800);
    EXPECT_EQ(input.ScreenHeight(), 600);
    EXPECT_EQ(input.ScreenDpi(), 96.0f);
}

TEST(InputState, TouchSupportIsWhatTheBackendSays) {
    InputState input;
    EXPECT_FALSE(input.TouchSupported());
    input.SetTouchSupported(true);
    EXPECT_TRUE(input.TouchSupported());
}

// KeyCode lives in a header only; its names are checked here, next to the state that uses it.

TEST(KeyCode, NamesAreTheScriptSpellings) {
    EXPECT_EQ(KeyName(KeyCode::A), "A");
    EXPECT_EQ(KeyName(KeyCode::Z), "Z");
    // A name is the enumerator's own spelling, so the digit key is "Alpha0" and not "0".
    EXPECT_EQ(KeyName(KeyCode::Alpha0), "Alpha0");
    EXPECT_EQ(KeyName(KeyCode::Alpha9), "Alpha9");
    EXPECT_EQ(KeyName(KeyCode::LeftArrow), "LeftArrow");
    EXPECT_EQ(KeyName(KeyCode::DownArrow), "DownArrow");
    EXPECT_EQ(KeyName(KeyCode::Backquote), "Backquote");
    EXPECT_EQ(KeyName(KeyCode::LeftControl), "LeftControl");
    EXPECT_EQ(KeyName(KeyCode::F1), "F1");
    EXPECT_EQ(KeyName(KeyCode::F12), "F12");
    EXPECT_THROW((void)KeyName(static_cast<KeyCode>(kKeyCodeCount)), std::invalid_argument);
}

TEST(KeyCode, ParsingIgnoresCaseAndRejectsUnknownNames) {
    EXPECT_EQ(KeyFromName("Space"), KeyCode::Space);
    EXPECT_EQ(KeyFromName("space"), KeyCode::Space);
    EXPECT_EQ(KeyFromName("LEFTSHIFT"), KeyCode::LeftShift);
    EXPECT_EQ(KeyFromName("backquote"), KeyCode::Backquote);
    EXPECT_EQ(KeyFromName("f10"), KeyCode::F10);
    EXPECT_EQ(KeyFromName("return"), KeyCode::Return);
    // Near misses of real names. The whole text has to match, so a prefix, a longer word or a
    // space at either end fails, as do F0 and F13 on either side of F1 to F12 and a digit without
    // "Alpha".
    for (const char* bad : {"", "Spac", "Spacebar", "F13", "F0", "Alpha", "1", " A", "A "}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(KeyFromName(bad), std::nullopt);
    }
}

TEST(KeyCode, EveryNameParsesBackToItsKey) {
    // 26 letters + 10 digits + 4 arrows + 6 editing keys + 3 modifiers + 12 function keys.
    ASSERT_EQ(kKeyCodeCount, 61u);
    // The cast relies on the key values running from 0 to 60 without gaps. Since a name parses to
    // one key, the round trip also shows that no two keys share a name, even when case is ignored.
    for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        SCOPED_TRACE(std::string(KeyName(key)));
        EXPECT_EQ(KeyFromName(KeyName(key)), key);
    }
}

} // namespace
} // namespace pulley
