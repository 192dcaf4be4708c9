/*
 * Checks how InputWrapper merges touches and the mouse into one pointer, and when it treats that
 * pointer as being over the interface. The base fixture writes straight into the scene's input
 * state, one frame before and one frame current, and then asks the wrapper. The derived fixture
 * adds an event system and a button for the interface questions. A static flag in the wrapper
 * remembers that a dispatcher has been seen, so it is reset around each test.
 */
#include "engine/input/input_state.h"
#include "template/input/input_wrapper.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Talvo::PrototypeTemplate {
namespace {

using pulley::InputState;
using pulley::TouchPhase;
using pulley::Vector2;

class InputWrapperTest : public ::testing::Test {
protected:
    // The flag outlives a test's scene, so it is cleared before and after; otherwise the result
    // would depend on the order of the tests.
    void SetUp() override { InputWrapper::ResetEventSystemActivatedForTesting(); }
    void TearDown() override { InputWrapper::ResetEventSystemActivatedForTesting(); }

    /// Feeds `previous` as one frame and `current` as the next, without running the world (the
    /// wrapper reads the input state directly).
    void Frames(const std::function<void(InputState&)>& previous,
                const std::function<void(InputState&)>& current) {
        // BeginFrame comes before the input of its frame. What was pressed in the first frame is
        // therefore merely held in the second, unless the second changes it.
        state.BeginFrame();
        if (previous) {
            previous(state);
        }
        state.BeginFrame();
        if (current) {
            current(state);
        }
    }

    bool Start() const { return InputWrapper::TouchStart(scene.world); }
    bool Touching() const { return InputWrapper::Touching(scene.world); }
    bool End() const { return InputWrapper::TouchEnd(scene.world); }

    // Must be declared before state, which is bound to this scene's input while the members are
    // initialised in order.
    pulley::testing::UiScene scene;
    InputState& state = scene.input.State();
};

TEST_F(InputWrapperTest, TouchAndMouseStatesMakeOnePointer) {
    struct Case {
        const char* name;
        std::function<void(InputState&)> previous;
        std::function<void(InputState&)> current;
        bool start, touching, end;
    };
    const Vector2 p{100.0f, 200.0f};
    // Each row gives the previous frame, the current frame and the expected start, touching and
    // end. An empty function means no new input: "mouse held" presses in the previous frame and
    // does nothing in the current one, so only touching is true.
    const Case cases[] = {
        {"nothing", {}, {}, false, false, false},
        {"mouse down", {}, [](InputState& s) { s.PointerButton(0, true); }, true, true, false},
        {"mouse held", [](InputState& s) { s.PointerButton(0, true); }, {}, false, true, false},
        {"mouse up", [](InputState& s) { s.PointerButton(0, true); },
         [](InputState& s) { s.PointerButton(0, false); }, false, false, true},
        {"secondary button",
         {},
         [](InputState& s) { s.PointerButton(1, true); },
         false,
         false,
         false},
        {"touch began",
         {},
         [p](InputState& s) { s.Touch(0, TouchPhase::Began, p); },
         true,
         true,
         false},
        {"touch moved", [p](InputState& s) { s.Touch(0, TouchPhase::Began, p); },
         [p](InputState& s) { s.Touch(0, TouchPhase::Moved, p + Vector2(5.0f)); }, false, true,
         false},
        {"touch stationary",
         [p](InputState& s) { s.Touch(0, TouchPhase::Began, p); },
         {},
         false,
         true,
         false},
        {"touch ended", [p](InputState& s) { s.Touch(0, TouchPhase::Began, p); },
         [p](InputState& s) { s.Touch(0, TouchPhase::Ended, p); }, false, false, true},
        {"touch cancelled: still touching, not ended",
         [p](InputState& s) { s.Touch(0, TouchPhase::Began, p); },
         [p](InputState& s) { s.Touch(0, TouchPhase::Cancelled, p); }, false, true, false},
        {"mouse first: down while the touch moves",
         [p](InputState& s) { s.Touch(0, TouchPhase::Began, p); },
         [p](InputState& s) {
             // The moved touch alone would give no start, as the "touch moved" row shows; here the
             // start comes from the button going down in the same frame.
             s.Touch(0, TouchPhase::Moved, p + Vector2(5.0f));
             s.PointerButton(0, true);
         },
         true, true, false},
        {"only the first touch counts", [p](InputState& s) { s.Touch(3, TouchPhase::Began, p); },
         [p](InputState& s) {
             // Finger 4 begins in this frame, yet no start is expected, because finger 3 is first
             // in the list and has only moved.
             s.Touch(3, TouchPhase::Moved, p + Vector2(5.0f));
             s.Touch(4, TouchPhase::Began, p);
         },
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(c.previous, c.current);
        EXPECT_EQ(Start(), c.start);
        EXPECT_EQ(Touching(), c.touching);
        EXPECT_EQ(End(), c.end);
        // The cases share one input state, so whatever a case leaves held is let go here.
        // Otherwise the button pressed in "mouse down" would still be down when the next case
        // begins.
        Frames({}, [](InputState& s) { s.ReleaseAll(); });
        state.BeginFrame(); // clear the released state for the next case
        state.BeginFrame();
    }
}

TEST_F(InputWrapperTest, ThePositionIsTheFirstTouchsWhileOneIsListedElseTheMouses) {
    Frames({}, [](InputState& s) { s.PointerMoved({10.0f, 20.0f}); });
    EXPECT_EQ(InputWrapper::Position(scene.world), Vector2(10.0f, 20.0f));
    // The mouse stays at (10, 20) while two fingers land elsewhere, so the result shows both that
    // touches win over the mouse and that finger 2, listed first, wins over finger 5.
    Frames({}, [](InputState& s) {
        s.Touch(2, TouchPhase::Began, {300.0f, 400.0f});
        s.Touch(5, TouchPhase::Began, {700.0f, 800.0f});
    });
    EXPECT_EQ(InputWrapper::Position(scene.world), Vector2(300.0f, 400.0f));
}

TEST_F(InputWrapperTest, WithoutADispatcherNothingIsOverTheInterface) {
    pulley::GameObject& canvas = scene.AddCanvas("Window");
    scene.AddImage("Panel", canvas,
                   pulley::testing::Box({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f}));
    // The touch lands in the middle of the panel, so only the absence of an event system can
    // explain that nothing is reported under it.
    Frames({}, [](InputState& s) { s.Touch(0, TouchPhase::Began, {540.0f, 960.0f}); });
    EXPECT_FALSE(InputWrapper::OverUiElements(scene.world));
    EXPECT_FALSE(InputWrapper::EventSystemActivated());
    // With no dispatcher to ask, a touch start counts as a game touch even above a panel.
    EXPECT_TRUE(InputWrapper::NonUiTouchStart(scene.world));
}

// A 400 x 400 button centred on the screen: (340, 760) to (740, 1160).
class InputWrapperOverUiTest : public InputWrapperTest {
protected:
    // The initialisers run in declaration order, and the button needs the canvas. They also run
    // before SetUp, so the flag is reset after the event system has been created.
    pulley::GameObject& eventSystem = scene.AddEventSystem();
    pulley::GameObject& canvas = scene.AddCanvas("Window");
    pulley::Button& button = scene.AddButton(
        "Button", canvas, pulley::testing::Box({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f}));
    const Vector2 kOnButton{540.0f, 960.0f};
    // Same x as the button's centre, but y 300 is below its lower edge at 760.
    const Vector2 kOffButton{540.0f, 300.0f};
};

TEST_F(InputWrapperOverUiTest, ATouchThatBeginsOnAButtonIsNotAGameTouch) {
    // Copied into a local so that the lambda can capture the value instead of this.
    const Vector2 on = kOnButton;
    Frames({}, [on](InputState& s) { s.Touch(0, TouchPhase::Began, on); });
    EXPECT_TRUE(InputWrapper::TouchStart(scene.world));
    EXPECT_FALSE(InputWrapper::NonUiTouchStart(scene.world));
    EXPECT_FALSE(InputWrapper::NonUiTouching(scene.world));
    EXPECT_TRUE(InputWrapper::EventSystemActivated());
    const Vector2 off = kOffButton;
    // Finger 0 ends one frame before finger 1 begins. If both were listed together, finger 0 would
    // still be the first touch and finger 1 would not count.
    Frames([on](InputState& s) { s.Touch(0, TouchPhase::Ended, on); },
           [off](InputState& s) { s.Touch(1, TouchPhase::Began, off); });
    EXPECT_TRUE(InputWrapper::NonUiTouchStart(scene.world)) << "a new first touch, off the button";
}

TEST_F(InputWrapperOverUiTest, TheFirstTouchsFingerIsAskedAndTheMouseOnlyWithoutTouches) {
    const Vector2 on = kOnButton;
    const Vector2 off = kOffButton;
    // The mouse is on the button and the finger is off it, so the answer reveals which of the two
    // was asked.
    Frames({}, [=](InputState& s) {
        s.PointerMoved(on);
        s.Touch(7, TouchPhase::Began, off);
    });
    EXPECT_FALSE(InputWrapper::OverUiElements(scene.world)) << "finger 7 is off the button";
    // An ended touch stays listed for the frame in which it ends, so the mouse is not consulted
    // yet.
    Frames({}, [=](InputState& s) { s.Touch(7, TouchPhase::Ended, off); });
    state.BeginFrame(); // the ended touch is gone: the mouse counts again
    EXPECT_TRUE(InputWrapper::OverUiElements(scene.world));
}

TEST_F(InputWrapperOverUiTest, TheInterfaceIsOnlyAskedWhenThePointerConditionHolds) {
    const Vector2 on = kOnButton;
    // The mouse is over the button but nothing is pressed, so the start condition already fails;
    // the flag left unset proves that the check stopped there.
    Frames({}, [on](InputState& s) { s.PointerMoved(on); });
    EXPECT_FALSE(InputWrapper::NonUiTouchStart(scene.world));
    EXPECT_FALSE(InputWrapper::EventSystemActivated())
        << "no touch start: the dispatcher was not asked";
}

TEST_F(InputWrapperOverUiTest, OnceSeenTheDispatcherFlagStaysSetAfterItIsRemoved) {
    const Vector2 on = kOnButton;
    Frames({}, [on](InputState& s) { s.Touch(0, TouchPhase::Began, on); });
    EXPECT_TRUE(InputWrapper::OverUiElements(scene.world));
    scene.world.Destroy(eventSystem);
    // The queued destruction of the event system is carried out in this frame.
    scene.Frame();
    Frames({}, [on](InputState& s) { s.Touch(1, TouchPhase::Began, on); });
    EXPECT_FALSE(InputWrapper::OverUiElements(scene.world)) << "no dispatcher left to ask";
    // The flag means that a dispatcher has been seen at some time, not that one exists now.
    EXPECT_TRUE(InputWrapper::EventSystemActivated());
}

} // namespace
} // namespace Talvo::PrototypeTemplate
