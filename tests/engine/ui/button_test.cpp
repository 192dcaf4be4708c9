/*
 * Drives one button through whole simulated frames with mouse, touch and scripted input, and
 * counts its click notifications in a shared counter. The fixture builds the scene and subscribes
 * the counter before each test body; the tests then send pointer events at fixed screen points and
 * read the counter. It is not reset within a test, so each expected value is a running total. The
 * tests cover what makes a press, what keeps one from arriving, and when and how listeners run.
 */
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pulley {
namespace {

using testing::Box;

// The first point is the button's centre. The second shares its x but has y = 400, outside the
// button's 860 to 1060, so only y decides the miss.
const Vector2 kOnButton{540.0f, 960.0f};
const Vector2 kOffButton{540.0f, 400.0f};

// A win window: a full-screen canvas with a 400 x 200 "next" button centred on the screen,
// spanning (340, 860) to (740, 1060).
class ButtonTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: the scene must come first because the others
    // are built from it, and the window must precede the button that takes it as parent.
    testing::UiScene scene;
    GameObject& eventSystem = scene.AddEventSystem();
    GameObject& window = scene.AddCanvas("WinWindow");
    Button& next =
        scene.AddButton("Next", window, Box({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 200.0f}));
    int clicks = 0;

    void SetUp() override {
        // Subscribed before the test body runs, so this counter comes ahead of any listener a test
        // adds.
        next.OnClick.Subscribe([this] { ++clicks; });
    }
};

TEST_F(ButtonTest, APressIsADownAndAnUpOverTheButton) {
    scene.MouseDown(kOnButton);
    EXPECT_EQ(clicks, 0) << "nothing yet while the button is held";
    EXPECT_TRUE(next.IsPressed());
    scene.MouseUp({600.0f, 1000.0f}); // moved, still over the button
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(next.IsPressed());
    scene.Frames(3);
    EXPECT_EQ(clicks, 1) << "one press, one notification";
}

TEST_F(ButtonTest, DownAndUpMustBothBeOverIt) {
    scene.MouseDown(kOnButton);
    scene.MouseUp(kOffButton); // dragged off before letting go
    scene.MouseDown(kOffButton);
    scene.MouseUp(kOnButton); // dragged on
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ATapWithinOneFramePresses) {
    // Both edges land in one frame's input, so the mouse button is already up again when the frame
    // ends. Comparing only end-of-frame states would miss this press.
    scene.Frame([](InputState& s) {
        s.PointerMoved(kOnButton);
        s.PointerButton(0, true);
        s.PointerButton(0, false);
    });
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AFingerPressesItToo) {
    scene.Touch(3, TouchPhase::Began, kOnButton);
    // The finger drifts by (20, -10), still inside the button, so the press survives the move.
    scene.Touch(3, TouchPhase::Moved, {560.0f, 950.0f});
    scene.Touch(3, TouchPhase::Ended, {560.0f, 950.0f});
    EXPECT_EQ(clicks, 1);

    scene.Touch(4, TouchPhase::Began, kOnButton);
    scene.Touch(4, TouchPhase::Cancelled, kOnButton);
    EXPECT_EQ(clicks, 1) << "a cancelled touch is no press";
}

TEST_F(ButtonTest, APlayerTapFromAScriptPressesIt) {
    ScriptedInput script;
    script.At(0.25).Tap(ScriptPosition::Screen({0.5f, 0.5f}), 0.25);
    // The script is fed by unscaled time, so the time scale has no say in when the tap happens.
    scene.input.SetPump([&](InputState& state) {
        script.Feed(state, scene.world.GetClock().UnscaledTimeAsDouble());
    });
    // Six frames of 0.125 s make 0.75 s, which is past the script's 0.25 + 0.25 = 0.5 s.
    scene.Frames(6);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NothingWhenTheButtonIsNotInteractable) {
    next.SetInteractable(false);
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 0);

    next.SetInteractable(true);
    scene.MouseDown(kOnButton);
    // The press began while interactable, so this shows that the state at release counts as well.
    next.SetInteractable(false); // switched off while held
    scene.MouseUp(kOnButton);
    EXPECT_EQ(clicks, 0);

    next.SetInteractable(true);
    next.SetEnabled(false);
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 0) << "a disabled button takes no press";

    next.SetEnabled(true);
    scene.MouseDown(kOnButton);
    next.SetEnabled(false); // switched off and on again while held: the press is forgotten
    next.SetEnabled(true);
    // Read without a frame in between: disabling drops the held press at once, not at the next
    // update.
    EXPECT_FALSE(next.IsPressed());
    scene.MouseUp(kOnButton);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AWindowGroupCanStopItsButtons) {
    CanvasGroup& group = window.AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 0) << "the window's group is not interactable";

    // The first flag is restored before the second is cleared, so each blocked click has a single
    // cause.
    group.SetInteractable(true);
    group.SetBlocksRaycasts(false);
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 0) << "the window's group lets rays through";

    group.SetEnabled(false); // a closed window's group is off, and no longer counts
    // The group still has its ray flag off here, so the click gets through only because the group
    // is disabled.
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AnElementAboveTakesThePress) {
    // A later sibling is drawn on top and catches the pointer first.
    Image& cover = scene.AddImage("Cover", window, RectLayout::Stretch());
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 0);

    cover.SetRaycastTarget(false); // decoration only
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 1);

    // A canvas with a higher sort order is on top.
    GameObject& popup = scene.AddCanvas("Popup", 10);
    // The cover already lets rays through, so only this image can keep the count at 1.
    scene.AddImage("Blocker", popup, RectLayout::Stretch());
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AChildGraphicPassesThePressToTheButton) {
    // The button's icon covers part of it; pressing the icon presses the button.
    scene.AddImage("Icon", next.GetGameObject(), RectLayout::Stretch());
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ListenersRunAfterTheGamesUpdate) {
    std::vector<std::string> order;
    struct Game : Behaviour {
        std::vector<std::string>* order = nullptr;
        void Update() override { order->push_back("update"); }
    };
    scene.world.CreateObject("Game").AddComponent<Game>().order = &order;
    next.OnClick.Subscribe([&] { order.push_back("click"); });
    scene.MouseDown(kOnButton);
    // Drops the entry from the press frame, leaving just what the release frame records.
    order.clear();
    scene.MouseUp(kOnButton);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "click"}));
}

TEST_F(ButtonTest, AThrowingListenerIsLogged) {
    ScopedLogCapture log;
    // Added after the fixture's counter, so the count of 1 shows that a later throw does not undo
    // or prevent earlier listeners.
    next.OnClick.Subscribe([] { throw std::runtime_error("no next level"); });
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 1) << "listeners before it ran";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no next level"));
}

TEST_F(ButtonTest, WithoutAnEventSystemButtonsNeverFire) {
    scene.world.Destroy(eventSystem);
    // A frame passes before the click, so the result does not depend on whether the destruction
    // takes effect immediately.
    scene.Frame();
    scene.MouseClick(kOnButton);
    EXPECT_EQ(clicks, 0);
}

} // namespace
} // namespace pulley
