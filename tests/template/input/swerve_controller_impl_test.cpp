/*
 * Checks how SwerveControllerImpl turns the horizontal slide of a finger into a signed fraction of
 * the screen width, frame by frame. Touch feeds one touch event and runs one frame, so each slide
 * is measured between consecutive frames. The log must be watching before the touch begins, and
 * Take hands over and clears what was raised so far.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/input/input_state.h"
#include "template/input/input_wrapper.h"
#include "template/input/swerve_controller_impl.h"
#include "tests/engine/ui/ui_scene.h"
#include "tests/template/input/controller_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using pulley::InputState;
using pulley::TouchPhase;
using pulley::Vector2;
using ::testing::ElementsAre;

class SwerveControllerImplTest : public ::testing::Test {
protected:
    // The reset goes through a static call, so the state behind it is not owned by the fixture and
    // outlives a test. Clearing it before and after keeps a test that adds an event system from
    // affecting its neighbours.
    void SetUp() override { InputWrapper::ResetEventSystemActivatedForTesting(); }
    void TearDown() override { InputWrapper::ResetEventSystemActivatedForTesting(); }

    void Touch(TouchPhase phase, Vector2 position) {
        scene.Frame([=](InputState& s) { s.Touch(0, phase, position); });
    }

    pulley::testing::UiScene scene; // 1080 pixels wide
    pulley::Behaviour& host = scene.world.CreateObject("Host").AddComponent<pulley::Behaviour>();
    SwerveControllerImpl swerve{&host};
    testing::ControllerLog log;
};

TEST_F(SwerveControllerImplTest, ReportsTheSlideSinceTheLastFrameAsAFractionOfTheWidth) {
    log.Watch(swerve);
    // The first frame has no earlier position to compare with, so it reports a slide of 0.
    Touch(TouchPhase::Began, {400.0f, 900.0f});
    EXPECT_THAT(log.Take(), ElementsAre("start", "swerve 0.0000", "touching"));
    Touch(TouchPhase::Moved, {670.0f, 900.0f}); // 270 = a quarter of 1080 to the right
    EXPECT_THAT(log.Take(), ElementsAre("swerve 0.2500", "touching"));
    scene.Frame(); // no slide this frame
    EXPECT_THAT(log.Take(), ElementsAre("swerve 0.0000", "touching"));
    // From x = 670 to 562 is -108, and -108 / 1080 = -0.1. The frame without a touch event in
    // between did not lose the last position.
    Touch(TouchPhase::Moved, {562.0f, 1200.0f}); // 108 to the left; height does not count
    EXPECT_THAT(log.Take(), ElementsAre("swerve -0.1000", "touching"));
    // The frame that ends the touch still reports its slide and "touching" before "end".
    Touch(TouchPhase::Ended, {562.0f, 1200.0f});
    EXPECT_THAT(log.Take(), ElementsAre("swerve 0.0000", "touching", "end"));
}

TEST_F(SwerveControllerImplTest, ATouchThatBeginsOnAButtonRaisesNothing) {
    scene.AddEventSystem();
    pulley::GameObject& canvas = scene.AddCanvas("Window");
    scene.AddButton("Button", canvas,
                    pulley::testing::Box({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f}));
    log.Watch(swerve);
    // The button covers x 340 to 740 around the centre, so the touch begins on it. The move to x =
    // 900 leaves the button, yet the touch stays ignored: where it began decides.
    Touch(TouchPhase::Began, {540.0f, 960.0f});
    Touch(TouchPhase::Moved, {900.0f, 960.0f});
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SwerveControllerImplTest, AnUnknownScreenWidthSlidesNothing) {
    log.Watch(swerve);
    Touch(TouchPhase::Began, {400.0f, 900.0f});
    // With a width of 0 the slide of 100 pixels has nothing to be divided by, and the expected
    // result is 0 rather than infinity. Take then drops the entries of the opening frame.
    scene.input.State().SetScreen(0, 0, 0.0f);
    log.Take();
    Touch(TouchPhase::Moved, {500.0f, 900.0f});
    EXPECT_THAT(log.Take(), ElementsAre("swerve 0.0000", "touching"));
}

TEST(SwerveControllerImpl, ANullHostIsRefused) {
    EXPECT_THROW(SwerveControllerImpl(nullptr), Kit::BaseKit::Utils::NullArgumentError);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
