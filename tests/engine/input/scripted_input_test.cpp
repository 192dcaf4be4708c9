/*
 * Replays timed pointer, touch and key events into an InputState and checks what the state then
 * reports. A script comes either from chained calls, where At sets the time used by the calls
 * after it, or from JSON text, and both end up as one list sorted by time. A test then plays
 * frames: BeginFrame opens a new frame, Feed passes on the events whose time has come, and the
 * state is queried. Feed remembers how far it got, so playing a script a second time needs Rewind.
 * Positions given as screen fractions also need SetScreen on the state before they are fed.
 */
#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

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

// One frame of the backend loop: BeginFrame, then the script's events up to `nowSeconds`.
void Frame(InputState& input, ScriptedInput& script, double nowSeconds) {
    // Must come before Feed: edges such as GetKeyDown last one frame, so events fed first would
    // count towards the frame that is ending.
    input.BeginFrame();
    script.Feed(input, nowSeconds);
}

// The four frame times lie before, on, between and after the events at 0.5 and 1.0, so the queries
// show which frame received which edge.
TEST(ScriptedInput, FeedsEachEventOnceWhenItsTimeComes) {
    ScriptedInput script;
    script.At(0.5).KeyDown(KeyCode::Space).At(1.0).KeyUp(KeyCode::Space);
    InputState input;

    Frame(input, script, 0.25);
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    Frame(input, script, 0.5); // exactly on time counts
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    Frame(input, script, 0.75);
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space)); // not fed a second time
    // At 0.75 the key-up at 1.0 is still waiting, and one waiting event is enough to keep the
    // script unfinished.
    EXPECT_FALSE(script.Finished());
    // No frame falls on 1.0. The release still arrives, one second late, because Feed goes by the
    // time reached and not by an exact match.
    Frame(input, script, 2.0);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(script.Finished());
}

// The first and only frame is at 1.0, so the events at 0.1 and 0.2 are both overdue, as after a
// slow frame. Neither may be dropped or merged with the other.
TEST(ScriptedInput, ALongFrameFeedsEverythingItCoversInOrder) {
    ScriptedInput script;
    script.At(0.1).PointerDown(Vector2{1, 1}).At(0.2).PointerUp(Vector2{2, 2});
    InputState input;
    Frame(input, script, 1.0);
    // Both edges in one frame; the release came last, so the button is not held.
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    // Pointer events carry their own position, so the release at (2, 2) overwrites the press at
    // (1, 1).
    EXPECT_EQ(input.MousePosition(), Vector2(2, 2));
}

// Times are added as 2, 1, 2, 1, 0, which is allowed while nothing has been fed. The keys tell
// equal times apart: A must stay ahead of C at 2, and B's down ahead of its up at 1.
TEST(ScriptedInput, KeepsEventsSortedAndEqualTimesInInsertionOrder) {
    ScriptedInput script;
    script.At(2).KeyDown(KeyCode::A);
    script.At(1).KeyDown(KeyCode::B);
    script.At(2).KeyDown(KeyCode::C);
    script.At(1).KeyUp(KeyCode::B);
    script.At(0).KeyDown(KeyCode::D);

    struct Expected {
        double seconds;
        ScriptedEventKind kind;
        KeyCode key;
    };
    const std::vector<Expected> expected = {
        {0, ScriptedEventKind::KeyDown, KeyCode::D}, {1, ScriptedEventKind::KeyDown, KeyCode::B},
        {1, ScriptedEventKind::KeyUp, KeyCode::B},   {2, ScriptedEventKind::KeyDown, KeyCode::A},
        {2, ScriptedEventKind::KeyDown, KeyCode::C},
    };
    const auto events = script.Events();
    // Stops the test on a wrong count, because the loop below indexes events by the length of
    // expected.
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the index to failure messages, which would otherwise not say which event differed.
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].timeSeconds, expected[i].seconds);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].key, expected[i].key);
    }
    // The duration is the time of the latest event, 2, although the last call added one at 0.
    EXPECT_EQ(script.DurationSeconds(), 2.0);
}

TEST(ScriptedInput, EqualTimesAreFedInInsertionOrder) {
    // Up then down at the same time leaves the button held; down then up does not.
    ScriptedInput upThenDown;
    // The button has to be held before time 1, or the release there would have nothing to let go
    // of.
    upThenDown.At(0).PointerDown(Vector2{0, 0});
    upThenDown.At(1).PointerUp(Vector2{0, 0}).PointerDown(Vector2{0, 0});
    ScriptedInput downThenUp;
    downThenUp.At(1).PointerDown(Vector2{0, 0}).PointerUp(Vector2{0, 0});

    InputState a;
    Frame(a, upThenDown, 0);
    // Feeds up, then down, onto a held button and ends held. In the opposite order the release
    // would come last and the button would end up free, so the final state reveals the order.
    Frame(a, upThenDown, 1);
    EXPECT_TRUE(a.GetMouseButton(0));
    // A fresh state, so the button held by the first script cannot affect the second result.
    InputState b;
    Frame(b, downThenUp, 1);
    EXPECT_FALSE(b.GetMouseButton(0));
}

TEST(ScriptedInput, ScreenFractionsUseTheScreenSizeWhenFed) {
    ScriptedInput script;
    // Screen keeps the fraction as given; the product with the screen size is formed only when the
    // event is fed.
    script.At(0).PointerDown(ScriptPosition::Screen({0.5f, 0.25f}));
    script.At(1).PointerMove(ScriptPosition::Screen({1.0f, 1.0f}));
    script.At(2).TouchBegin(3, ScriptPosition::Screen({0.1f, 0.5f}));
    InputState input;

    // The size has to be known before the frame runs, since Feed reads it for the event at 0.
    input.SetScreen(1080, 1920, 0.0f);
    Frame(input, script, 0);
    EXPECT_EQ(input.MousePosition(), Vector2(540, 480)); // 0.5 * 1080, 0.25 * 1920

    input.SetScreen(800, 600, 0.0f); // resized between frames
    // This event was added before the resize, yet it resolves to 1.0 * 800 and 1.0 * 600.
    // Converting while building would have fixed it to an older size.
    Frame(input, script, 1);
    EXPECT_EQ(input.MousePosition(), Vector2(800, 600));

    Frame(input, script, 2);
    // GetTouch(0) below needs a touch to exist, so a wrong count ends the test here.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    // 0.1 has no exact float form, so the product is compared with a small tolerance. The
    // fractions above, 0.5, 0.25 and 1, are exact and allow plain equality.
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 80.0f); // 0.1 * 800
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 300.0f);
}

TEST(ScriptedInput, PixelPositionsIgnoreTheScreenSize) {
    ScriptedInput script;
    // Without At the cursor stands at 0, so the move is due in the frame at time 0. A position in
    // plain braces is in pixels.
    script.PointerMove({540, 600});
    InputState input;
    // The screen is smaller than the position on purpose: (540, 600) must come through neither
    // scaled nor clamped to 100.
    input.SetScreen(100, 100, 0.0f);
    Frame(input, script, 0);
    EXPECT_EQ(input.MousePosition(), Vector2(540, 600));
}

TEST(ScriptedInput, ScreenFractionWithoutAScreenSizeThrowsAndStopsThere) {
    ScriptedInput script;
    // Both events are due at 0 and the key comes first, which shows how far Feed gets before the
    // position fails.
    script.At(0).KeyDown(KeyCode::A).PointerMove(ScriptPosition::Screen({0.5f, 0.5f}));
    InputState input;
    // Frame is not used here, because the retry below must go on within this same frame, without a
    // second BeginFrame.
    input.BeginFrame();
    EXPECT_THROW(script.Feed(input, 0), std::logic_error);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::A)); // fed before the bad event
    EXPECT_FALSE(script.Finished());

    input.SetScreen(10, 20, 0.0f);
    // Feed resumes at the event that threw: 0.5 * 10 = 5 and 0.5 * 20 = 10. Stepping past it
    // before throwing would lose the move and report the script as finished too early.
    script.Feed(input, 0); // retried, not skipped
    EXPECT_EQ(input.MousePosition(), Vector2(5, 10));
    EXPECT_TRUE(script.Finished());
}

// Two fingers run side by side, so an event applied to the wrong finger would show up in the other
// one's phase or position.
TEST(ScriptedInput, FeedsEveryTouchKind) {
    ScriptedInput script;
    script.At(0).TouchBegin(1, {10, 10}).TouchBegin(2, {50, 50});
    script.At(1).TouchMove(1, {12, 15}).TouchCancel(2, {55, 50});
    script.At(2).TouchEnd(1, {12, 16});
    InputState input;

    Frame(input, script, 0);
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    Frame(input, script, 1);
    // The touch cancelled in this frame is still listed, so that its phase can be read. It
    // disappears with the next frame, where the count is 1.
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the movement since the previous frame: (12 - 10, 15 - 10).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(2, 5));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Cancelled);
    Frame(input, script, 2);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // The end event brings its own position, one pixel below the last move at (12, 15), and that
    // position is taken over.
    EXPECT_EQ(input.GetTouch(0).position, Vector2(12, 16));
}

TEST(ScriptedInput, SecondaryButtonAndKeyUpReachTheState) {
    ScriptedInput script;
    // The second argument is the button; calls without it use button 0.
    script.At(0).PointerDown({3, 4}, 1).KeyDown(KeyCode::Escape);
    script.At(1).PointerUp({5, 6}, 1).KeyUp(KeyCode::Escape);
    InputState input;
    Frame(input, script, 0);
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    // A script that ignored the button argument would press button 0 instead.
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.MousePosition(), Vector2(3, 4)); // the press moved the pointer first
    Frame(input, script, 1);
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
    // A release moves the pointer too, from (3, 4) to (5, 6), with no move event between.
    EXPECT_EQ(input.MousePosition(), Vector2(5, 6));
}

TEST(ScriptedInput, TapPressesReleasesAndMovesTheCursor) {
    ScriptedInput script;
    // A tap adds a press at the cursor and a release after its duration, then leaves the cursor at
    // the release: 1 to 1.25 for the first, 1.25 to 1.5 for the second.
    script.At(1).Tap({20, 30}, 0.25).Tap({40, 30}, 0.25);
    const auto events = script.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, ScriptedEventKind::PointerDown);
    EXPECT_EQ(events[0].timeSeconds, 1.0);
    EXPECT_EQ(events[1].kind, ScriptedEventKind::PointerUp);
    EXPECT_EQ(events[1].timeSeconds, 1.25);
    // Events 1 and 2 share the time 1.25. Insertion order keeps the first release ahead of the
    // second press; swapped, two presses would meet and the last event at 1.25 would be a release.
    EXPECT_EQ(events[2].kind, ScriptedEventKind::PointerDown);
    EXPECT_EQ(events[2].timeSeconds, 1.25); // the second tap starts where the first ended
    EXPECT_EQ(events[2].position.value, Vector2(40, 30));
    EXPECT_EQ(events[3].timeSeconds, 1.5);
    // The cursor is where the next call would add its event, so gestures can be chained without
    // another At.
    EXPECT_EQ(script.CursorSeconds(), 1.5);
}

TEST(ScriptedInput, HoldMovesInEvenStepsToTheEnd) {
    ScriptedInput script;
    // The arguments are start, end, duration and number of steps. One press, four moves and one
    // release make six events.
    script.At(1).Hold({0, 0}, {100, 50}, 1.0, 4);
    // Four steps of a quarter second and a quarter of (100, 50) each.
    struct Expected {
        double seconds;
        ScriptedEventKind kind;
        Vector2 position;
    };
    // Step i lies at 1 + i * 0.25 seconds and i / 4 of the way, so step 3 is at 1.75 and (75,
    // 37.5). The last move already reaches the end point at 2.0, and the release follows at the
    // same time and place.
    const std::vector<Expected> expected = {
        {1.0, ScriptedEventKind::PointerDown, {0, 0}},
        {1.25, ScriptedEventKind::PointerMove, {25, 12.5f}},
        {1.5, ScriptedEventKind::PointerMove, {50, 25}},
        {1.75, ScriptedEventKind::PointerMove, {75, 37.5f}},
        {2.0, ScriptedEventKind::PointerMove, {100, 50}},
        {2.0, ScriptedEventKind::PointerUp, {100, 50}},
    };
    const auto events = script.Events();
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Step times are worked out from the duration, so a rounding error in the last digits is
        // tolerated.
        EXPECT_DOUBLE_EQ(events[i].timeSeconds, expected[i].seconds);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].position.value, expected[i].position);
    }
    EXPECT_EQ(script.CursorSeconds(), 2.0);
}

TEST(ScriptedInput, TouchGesturesUseTheirFinger) {
    ScriptedInput script;
    script.TouchTap(4, ScriptPosition::Screen({0.5f, 0.5f}), 0.1);
    // No At comes between the gestures, so the hold starts where the tap left the cursor, at 0.1,
    // and ends at 0.1 + 0.5 = 0.6.
    script.TouchHold(6, {0, 0}, {10, 0}, 0.5, 2);
    const auto events = script.Events();
    ASSERT_EQ(events.size(), 6u); // 2 for the tap, begin + 2 moves + end for the hold
    EXPECT_EQ(events[0].kind, ScriptedEventKind::TouchBegin);
    EXPECT_EQ(events[0].fingerId, 4);
    // The unit stays with the stored position, because the screen size is not known until the
    // event is fed.
    EXPECT_EQ(events[0].position.units, PositionUnits::ScreenFraction);
    // The tap ends at 0.1 and the hold begins then too; the tap's end was added first.
    EXPECT_EQ(events[1].kind, ScriptedEventKind::TouchEnd);
    EXPECT_EQ(events[1].fingerId, 4);
    EXPECT_EQ(events[2].kind, ScriptedEventKind::TouchBegin);
    EXPECT_EQ(events[2].fingerId, 6);
    EXPECT_DOUBLE_EQ(events[2].timeSeconds, 0.1);
    EXPECT_EQ(events[3].kind, ScriptedEventKind::TouchMove);
    EXPECT_EQ(events[3].position.value, Vector2(5, 0)); // halfway, at 0.1 + 0.5 / 2
    EXPECT_DOUBLE_EQ(events[3].timeSeconds, 0.35);
    // Event 4 is the second move, which leaves index 5 for the end of the hold.
    EXPECT_EQ(events[5].kind, ScriptedEventKind::TouchEnd);
    EXPECT_EQ(events[5].fingerId, 6);
    EXPECT_DOUBLE_EQ(events[5].timeSeconds, 0.6);
}

// The refused calls share one script, so the check that it is still empty covers them together: a
// call that throws must not leave part of its events behind.
TEST(ScriptedInput, BuilderRejectsBadValues) {
    ScriptedInput script;
    // NaN compares false with any number, so a test for values below 0 alone would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(script.At(-0.1), std::invalid_argument);
    EXPECT_THROW(script.At(nan), std::invalid_argument);
    // Buttons run from 0 to 2; 3 here and -1 below lie just outside that range.
    EXPECT_THROW(script.PointerDown({0, 0}, 3), std::invalid_argument);
    EXPECT_THROW(script.PointerUp({0, 0}, -1), std::invalid_argument);
    EXPECT_THROW(script.PointerMove({std::numeric_limits<float>::infinity(), 0}),
                 std::invalid_argument);
    // The count itself is not a usable key, so it marks the first value past the accepted ones.
    EXPECT_THROW(script.KeyDown(static_cast<KeyCode>(kKeyCodeCount)), std::invalid_argument);
    EXPECT_THROW(script.Tap({0, 0}, -1.0), std::invalid_argument);
    // With zero steps the path could not be divided into even parts.
    EXPECT_THROW(script.Hold({0, 0}, {1, 1}, 1.0, 0), std::invalid_argument);
    // The start is in pixels and the end is a screen fraction. Points between them cannot be
    // worked out while building, when there is no screen size.
    EXPECT_THROW(script.Hold({0, 0}, ScriptPosition::Screen({1, 1}), 1.0, 2),
                 std::invalid_argument);
    EXPECT_TRUE(script.Events().empty());

    InputState input;
    // The script is empty here, so the time is checked even when there is nothing to feed.
    EXPECT_THROW(script.Feed(input, nan), std::invalid_argument);
}

TEST(ScriptedInput, AddingBeforeAFedEventThrows) {
    ScriptedInput script;
    // The frame at 2 feeds the press at 1 and leaves the release at 3 waiting, which puts the feed
    // position between them.
    script.At(1).KeyDown(KeyCode::A).At(3).KeyUp(KeyCode::A);
    InputState input;
    Frame(input, script, 2);
    // An event at 0.5 would sort ahead of the press already fed at 1, where Feed has passed and
    // would not return.
    EXPECT_THROW(script.At(0.5).KeyDown(KeyCode::B), std::logic_error);
    // Later than everything fed is fine, even if earlier than the last Feed time.
    script.At(1.5).KeyDown(KeyCode::C);
    // Feeding the same time again is allowed. C at 1.5 now lies next in line, before the release
    // at 3, and is already due.
    Frame(input, script, 2);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::C));
}

TEST(ScriptedInput, RewindFeedsTheScriptAgain) {
    ScriptedInput script;
    script.At(0.5).KeyDown(KeyCode::Return);
    InputState first;
    Frame(first, script, 1);
    EXPECT_TRUE(script.Finished());
    script.Rewind();
    EXPECT_FALSE(script.Finished());
    // A new state holds no keys, so the down edge can only come from the second playback.
    InputState second;
    Frame(second, script, 1);
    EXPECT_TRUE(second.GetKeyDown(KeyCode::Return));
}

TEST(ScriptedInput, EmptyScriptIsFinished) {
    ScriptedInput script;
    // With nothing to feed the script is finished before any Feed, so a loop that runs until
    // Finished ends at once.
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(script.DurationSeconds(), 0.0);
}

// --- JSON -----------------------------------------------------------------------------------

TEST(ScriptedInput, ReadsEveryEventKindFromJson) {
    // Some entries leave out units and button to exercise the defaults, the last entry is the
    // earliest in time, and the two key names differ in their use of capitals.
    const ScriptedInput script = ScriptedInput::FromJson(R"({
        "description": "one of each",
        "events": [
            {"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.3, "units": "screen"},
            {"t": 0.7, "pointer": "move", "x": 600, "y": 640},
            {"t": 1.5, "pointer": "up", "x": 540, "y": 600, "button": 2, "units": "pixels"},
            {"t": 2.0, "touch": "began", "finger": 1, "x": 0.2, "y": 0.5, "units": "screen"},
            {"t": 2.1, "touch": "moved", "finger": 1, "x": 30, "y": 50},
            {"t": 2.2, "touch": "ended", "finger": 1, "x": 31, "y": 50},
            {"t": 2.3, "touch": "cancelled", "finger": 7, "x": 1, "y": 2},
            {"t": 3, "key": "down", "name": "Space"},
            {"t": 0, "key": "up", "name": "leftarrow"}
        ]})");

    // Fields that an event kind lacks are expected at their defaults: position (0, 0) in pixels,
    // button 0 and finger 0.
    struct Expected {
        double seconds;
        ScriptedEventKind kind;
        Vector2 position;
        PositionUnits units;
        int button;
        int finger;
    };
    using K = ScriptedEventKind;
    constexpr auto px = PositionUnits::Pixels;
    constexpr auto screen = PositionUnits::ScreenFraction;
    // In time order: the key-up at t = 0 sorts first.
    const std::vector<Expected> expected = {
        {0.0, K::KeyUp, {0, 0}, px, 0, 0},
        {0.5, K::PointerDown, {0.5f, 0.3f}, screen, 0, 0},
        {0.7, K::PointerMove, {600, 640}, px, 0, 0},
        {1.5, K::PointerUp, {540, 600}, px, 2, 0},
        {2.0, K::TouchBegin, {0.2f, 0.5f}, screen, 0, 1},
        {2.1, K::TouchMove, {30, 50}, px, 0, 1},
        {2.2, K::TouchEnd, {31, 50}, px, 0, 1},
        {2.3, K::TouchCancel, {1, 2}, px, 0, 7},
        {3.0, K::KeyDown, {0, 0}, px, 0, 0},
    };
    const auto events = script.Events();
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact equality holds because both sides are the double nearest to the same decimal text.
        EXPECT_EQ(events[i].timeSeconds, expected[i].seconds);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].position.value, expected[i].position);
        EXPECT_EQ(events[i].position.units, expected[i].units);
        EXPECT_EQ(events[i].button, expected[i].button);
        EXPECT_EQ(events[i].fingerId, expected[i].finger);
    }
    // Keys are compared apart from the table, since just the first and last events have one. The
    // JSON says "leftarrow", so the lookup ignores case.
    EXPECT_EQ(events.front().key, KeyCode::LeftArrow);
    EXPECT_EQ(events.back().key, KeyCode::Space);
}

TEST(ScriptedInput, JsonScriptDrivesTheState) {
    ScriptedInput script = ScriptedInput::FromJson(R"({"events": [
        {"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.3, "units": "screen"},
        {"t": 0.5, "key": "down", "name": "Space"}
    ]})");
    InputState input;
    // The press uses screen fractions, and feeding it without a screen size would throw.
    input.SetScreen(1000, 2000, 0.0f);
    Frame(input, script, 0.5);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 500.0f); // 0.5 * 1000
    EXPECT_FLOAT_EQ(input.MousePosition().y, 600.0f); // 0.3 * 2000
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
}

TEST(ScriptedInput, EmptyEventListIsAnEmptyScript) {
    // An empty array is a valid script, while a missing "events" field is refused, as the bad
    // cases below show.
    EXPECT_TRUE(ScriptedInput::FromJson(R"({"events": []})").Events().empty());
}

// One faulty script with the error it must cause. Both pointers refer to string literals, which
// live as long as the program, so the table owns nothing.
struct BadJson {
    const char* text;
    const char* message; // the whole message, or its start for parser errors
};

// Each case breaks one rule; the expected messages are written out by hand.
const std::vector<BadJson> kBadJson = {
    {R"({"events": [)", "scripted input: not valid JSON: "},
    {R"([1, 2])", "scripted input: the top level must be an object with an \"events\" array"},
    {R"({})", "scripted input: needs an \"events\" array"},
    {R"({"events": {}})", "scripted input: needs an \"events\" array"},
    {R"({"events": [], "speed": 2})", "scripted input: unexpected top-level field 'speed'"},
    {R"({"events": [], "description": 5})", "scripted input: \"description\" must be a string"},
    {R"({"events": [5]})", "event 0: must be an object"},
    {R"({"events": [{"key": "down", "name": "A"}]})", "event 0: missing \"t\" (seconds)"},
    {R"({"events": [{"t": "soon", "key": "down", "name": "A"}]})",
     "event 0: \"t\" must be a number of seconds >= 0"},
    {R"({"events": [{"t": -1, "key": "down", "name": "A"}]})",
     "event 0: \"t\" must be a number of seconds >= 0"},
    {R"({"events": [{"t": 0}]})", "event 0: needs one of \"pointer\", \"touch\" or \"key\""},
    {R"({"events": [{"t": 0, "pointer": "down", "key": "down", "x": 0, "y": 0}]})",
     "event 0: has both \"pointer\" and \"key\"; use one per event"},
    {R"({"events": [{"t": 0, "pointer": 1, "x": 0, "y": 0}]})",
     "event 0: \"pointer\" must be a string"},
    {R"({"events": [{"t": 0, "pointer": "press", "x": 0, "y": 0}]})",
     "event 0: unknown pointer action 'press' (expected \"down\", \"move\" or \"up\")"},
    {R"({"events": [{"t": 0, "pointer": "down", "y": 0}]})", "event 0: missing \"x\""},
    {R"({"events": [{"t": 0, "pointer": "down", "x": 0, "y": "top"}]})",
     "event 0: \"y\" must be a number"},
    {R"({"events": [{"t": 0, "pointer": "down", "x": 0, "y": 0, "units": "px"}]})",
     "event 0: unknown units 'px' (expected \"pixels\" or \"screen\")"},
    {R"({"events": [{"t": 0, "pointer": "down", "x": 0, "y": 0, "button": 3}]})",
     "event 0: \"button\" must be 0 (primary), 1 (secondary) or 2 (middle)"},
    {R"({"events": [{"t": 0, "pointer": "down", "x": 0, "y": 0, "button": 1.5}]})",
     "event 0: \"button\" must be an integer"},
    {R"({"events": [{"t": 0, "pointer": "move", "x": 0, "y": 0, "button": 1}]})",
     "event 0: unexpected field 'button' for a pointer \"move\" event"},
    {R"({"events": [{"t": 0, "pointer": "down", "x": 0, "y": 0, "unit": "screen"}]})",
     "event 0: unexpected field 'unit' for a pointer \"down\" event"},
    {R"({"events": [{"t": 0, "touch": "began", "x": 0, "y": 0}]})", "event 0: missing \"finger\""},
    {R"({"events": [{"t": 0, "touch": "began", "finger": "one", "x": 0, "y": 0}]})",
     "event 0: \"finger\" must be an integer"},
    {R"({"events": [{"t": 0, "touch": "began", "finger": 3000000000, "x": 0, "y": 0}]})",
     "event 0: \"finger\" must be an integer"},
    {R"({"events": [{"t": 0, "touch": "began", "finger": -3000000000, "x": 0, "y": 0}]})",
     "event 0: \"finger\" must be an integer"},
    {R"({"events": [{"t": 0, "touch": "end", "finger": 1, "x": 0, "y": 0}]})",
     "event 0: unknown touch action 'end' (expected \"began\", \"moved\", \"ended\" or "
     "\"cancelled\")"},
    {R"({"events": [{"t": 0, "touch": "began", "finger": 1, "x": 0, "y": 0, "name": "A"}]})",
     "event 0: unexpected field 'name' for a touch \"began\" event"},
    {R"({"events": [{"t": 0, "key": "press", "name": "A"}]})",
     "event 0: unknown key action 'press' (expected \"down\" or \"up\")"},
    {R"({"events": [{"t": 0, "key": "down"}]})", "event 0: missing \"name\""},
    {R"({"events": [{"t": 0, "key": "down", "name": 65}]})", "event 0: \"name\" must be a string"},
    {R"({"events": [{"t": 0, "key": "down", "name": "A", "x": 1}]})",
     "event 0: unexpected field 'x' for a key \"down\" event"},
    {R"({"events": [
        {"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.3, "units": "screen"},
        {"t": 1.5, "pointer": "up", "x": 540, "y": 600},
        {"t": 2.0, "touch": "began", "finger": 1, "x": 0.2, "y": 0.5, "units": "screen"},
        {"t": 3, "key": "down", "name": "Spac"}]})",
     "event 3: unknown key name 'Spac'"},
};

// Messages count events from 0: the last case has its bad key name in the fourth entry and must
// report event 3.
TEST(ScriptedInput, BadJsonThrowsNamingTheEventAndTheProblem) {
    for (const BadJson& bad : kBadJson) {
        SCOPED_TRACE(bad.text);
        try {
            (void)ScriptedInput::FromJson(bad.text);
            // Reached only if the bad text was accepted. Without this line such a case would pass
            // unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            const std::string message = error.what();
            const std::string expected = bad.message;
            // An expected text ending in a colon and a space is a prefix, because the parser's own
            // wording follows it. That holds for the cut-off JSON in the first case; the other
            // messages must match in full.
            if (expected.ends_with(": ")) {
                EXPECT_TRUE(message.starts_with(expected)) << message;
            } else {
                EXPECT_EQ(message, expected);
            }
        }
    }
}

} // namespace
} // namespace pulley

namespace pulley {
namespace {

// The largest double is about 1.8e308, so 1e999 has no finite value. It must raise the same
// exception type as other bad scripts, so that a caller needs one catch for them.
TEST(ScriptedInput, ANumberTooLargeForADoubleIsRefusedAsBadInput) {
    EXPECT_THROW(
        ScriptedInput::FromJson(R"({"events": [{"t": 1e999, "key": "down", "name": "A"}]})"),
        std::invalid_argument);
}

} // namespace
} // namespace pulley
