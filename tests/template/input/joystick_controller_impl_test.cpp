/*
 * These tests feed touches and mouse moves into a simulated scene one frame at a time and check
 * which events a joystick controller raises. The controller's routine runs on the host's scene, so
 * nothing happens between frames. A watching log collects the events as text, and each Take
 * returns what came since the previous one, so a test can check frame by frame. Expected values
 * follow from the radius, mostly 100 pixels, which makes a deflection the pixel distance from the
 * centre divided by 100.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/routine_scheduler.h"
#include "engine/input/input_state.h"
#include "template/input/input_wrapper.h"
#include "template/input/joystick_controller_impl.h"
#include "tests/engine/ui/ui_scene.h"
#include "tests/template/input/controller_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace Talvo::PrototypeTemplate {
namespace {

using pulley::InputState;
using pulley::TouchPhase;
using pulley::Vector2;
using ::testing::ElementsAre;

class JoystickControllerImplTest : public ::testing::Test {
protected:
    // The activated flag lives in InputWrapper, not in the scene, so it outlives a test. Clearing
    // it on both sides keeps the test that adds an event system from affecting its neighbours.
    void SetUp() override { InputWrapper::ResetEventSystemActivatedForTesting(); }
    void TearDown() override { InputWrapper::ResetEventSystemActivatedForTesting(); }

    // Runs exactly one frame per call, with finger 0 throughout, so successive calls are read as
    // phases of a single touch.
    void Touch(TouchPhase phase, Vector2 position) {
        scene.Frame([=](InputState& s) { s.Touch(0, phase, position); });
    }

    // The order matters: host is a reference into the scene's world, so the scene has to be built
    // first and destroyed last.
    pulley::testing::UiScene scene;
    pulley::Behaviour& host = scene.world.CreateObject("Host").AddComponent<pulley::Behaviour>();
    testing::ControllerLog log;
};

TEST_F(JoystickControllerImplTest, ATouchThatNeverMovesReportsNoDeflectionEveryFrame) {
    JoystickControllerImpl joystick(&host, 100.0f);
    log.Watch(joystick);
    Touch(TouchPhase::Began, {300.0f, 500.0f});
    EXPECT_THAT(log.Take(), ElementsAre("start", "joystick (0.0000, 0.0000)", "touching"));
    scene.Frame();
    scene.Frame();
    EXPECT_THAT(log.Take(), ElementsAre("joystick (0.0000, 0.0000)", "touching",
                                        "joystick (0.0000, 0.0000)", "touching"));
    EXPECT_EQ(joystick.CenterPosition(), Vector2(300.0f, 500.0f));
}

TEST_F(JoystickControllerImplTest, AFingerBeyondTheRadiusDragsTheCentreAlong) {
    JoystickControllerImpl joystick(&host, 100.0f);
    log.Watch(joystick);
    Touch(TouchPhase::Began, {300.0f, 500.0f});
    log.Take();
    Touch(TouchPhase::Moved, {600.0f, 500.0f}); // three radii to the right
    EXPECT_THAT(log.Take(), ElementsAre("joystick (1.0000, 0.0000)", "touching"));
    // The finger at 600 is 300 pixels from the centre at 300, so the centre moves to 600 - 100 =
    // 500. The magnitude stays 300 / 100 = 3 while the reported deflection is cut to 1.
    EXPECT_EQ(joystick.CenterPosition(), Vector2(500.0f, 500.0f)) << "one radius left of it";
    EXPECT_EQ(joystick.Magnitude(), 3.0f) << "measured before the clamp";
    Touch(TouchPhase::Moved, {450.0f, 560.0f}); // inside the radius of the moved centre
    // Measured from the dragged centre: (450 - 500) / 100 = -0.5 and (560 - 500) / 100 = 0.6. The
    // length is about 0.78, below one radius, so the centre stays put.
    EXPECT_THAT(log.Take(), ElementsAre("joystick (-0.5000, 0.6000)", "touching"));
    EXPECT_EQ(joystick.CenterPosition(), Vector2(500.0f, 500.0f));
    Touch(TouchPhase::Moved, {500.0f, 0.0f}); // straight down, five radii
    EXPECT_THAT(log.Take(), ElementsAre("joystick (0.0000, -1.0000)", "touching"));
    EXPECT_EQ(joystick.CenterPosition(), Vector2(500.0f, 100.0f));
}

TEST_F(JoystickControllerImplTest, TheReleaseEndsTheTouchOnceAndCentresTheStick) {
    JoystickControllerImpl joystick(&host, 100.0f);
    log.Watch(joystick);
    Touch(TouchPhase::Began, {300.0f, 500.0f});
    Touch(TouchPhase::Moved, {350.0f, 500.0f});
    log.Take();
    Touch(TouchPhase::Ended, {350.0f, 500.0f});
    // The release frame still counts as a frame of the touch, then the touch ends; the release
    // itself raises no joystick event.
    EXPECT_THAT(log.Take(), ElementsAre("joystick (0.5000, 0.0000)", "touching", "end"));
    EXPECT_EQ(joystick.JoystickPosition(), Vector2(0.0f));
    // Later frames without a finger must stay silent; a second "end" would show up here.
    scene.Frames(2);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(JoystickControllerImplTest, TheMouseDrivesItToo) {
    JoystickControllerImpl joystick(&host, 100.0f);
    log.Watch(joystick);
    scene.MouseDown({100.0f, 100.0f});
    scene.Frame([](InputState& s) { s.PointerMoved({100.0f, 150.0f}); });
    scene.MouseUp({100.0f, 150.0f});
    EXPECT_THAT(log.Take(), ElementsAre("start", "joystick (0.0000, 0.0000)", "touching",
                                        "joystick (0.0000, 0.5000)", "touching",
                                        "joystick (0.0000, 0.5000)", "touching", "end"));
}

TEST_F(JoystickControllerImplTest, ATouchThatBeginsOnAButtonRaisesNothing) {
    scene.AddEventSystem();
    pulley::GameObject& canvas = scene.AddCanvas("Window");
    scene.AddButton("Button", canvas,
                    pulley::testing::Box({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f}));
    JoystickControllerImpl joystick(&host, 100.0f);
    log.Watch(joystick);
    // The button is hit at the moment the touch begins, and that decides the whole touch: moving
    // off the button does not hand it to the joystick.
    Touch(TouchPhase::Began, {540.0f, 960.0f});
    Touch(TouchPhase::Moved, {540.0f, 300.0f}); // off the button: still the same touch
    Touch(TouchPhase::Ended, {540.0f, 300.0f});
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(JoystickControllerImplTest, TheDefaultRadiusIsATenthOfTheScreenWidth) {
    JoystickControllerImpl joystick(&host);
    EXPECT_FLOAT_EQ(joystick.Radius(), 108.0f) << "0.1 x 1080";
}

TEST_F(JoystickControllerImplTest, ANullHostOrAnEmptyRadiusIsRefused) {
    try {
        JoystickControllerImpl joystick(nullptr);
        FAIL() << "expected a null-argument error";
    } catch (const Kit::BaseKit::Utils::NullArgumentError& e) {
        EXPECT_STREQ(e.what(), "Object is null");
    }
    EXPECT_THROW(JoystickControllerImpl(nullptr, 10.0f), Kit::BaseKit::Utils::NullArgumentError);
    EXPECT_THROW(JoystickControllerImpl(&host, 0.0f), std::invalid_argument);
    // With a screen width of 0 the default radius is 0.1 x 0 = 0, which is refused like an
    // explicit zero.
    scene.input.State().SetScreen(0, 0, 0.0f);
    // The braces are needed: with parentheses the statement would parse as the declaration of a
    // reference named host.
    EXPECT_THROW(JoystickControllerImpl{&host}, std::invalid_argument) << "an unknown screen";
}

TEST_F(JoystickControllerImplTest, DestroyingTheControllerStopsItsRoutine) {
    // Held by pointer so that the controller can be destroyed while the scene and its scheduler
    // live on.
    auto joystick = std::make_unique<JoystickControllerImpl>(&host, 100.0f);
    EXPECT_EQ(scene.world.Routines().RunningCount(), 1u);
    joystick.reset();
    EXPECT_EQ(scene.world.Routines().RunningCount(), 0u);
    Touch(TouchPhase::Began, {300.0f, 500.0f}); // nothing left to run
}

} // namespace
} // namespace Talvo::PrototypeTemplate
