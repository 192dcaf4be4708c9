/*
 * Runs KeyboardJoystickControllerImpl through simulated frames and compares the events it raises
 * with exact lists. Keys changes key states and runs one frame, during which the log collects what
 * the controller raised. log.Watch has to come before the frames under test, and Take empties the
 * log, so each expectation covers just the frames since the previous Take.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/input/input_state.h"
#include "engine/input/key_code.h"
#include "template/input/keyboard_joystick_controller_impl.h"
#include "tests/engine/ui/ui_scene.h"
#include "tests/template/input/controller_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using pulley::InputState;
using pulley::KeyCode;
using ::testing::ElementsAre;

class KeyboardJoystickControllerImplTest : public ::testing::Test {
protected:
    // Copying an initializer_list copies a view of its array, not the keys, so the lambda captures
    // a vector that owns them. One call is one frame, in which all the listed keys change
    // together.
    void Keys(std::initializer_list<KeyCode> keys, bool pressed) {
        std::vector<KeyCode> list(keys);
        scene.Frame([list, pressed](InputState& s) {
            for (KeyCode key : list) {
                s.Key(key, pressed);
            }
        });
    }

    pulley::testing::UiScene scene;
    // Members are built in declaration order: the host needs the scene's world, and the controller
    // needs the host's address.
    pulley::Behaviour& host = scene.world.CreateObject("Host").AddComponent<pulley::Behaviour>();
    KeyboardJoystickControllerImpl keyboard{&host};
    testing::ControllerLog log;
};

TEST_F(KeyboardJoystickControllerImplTest, ADiagonalIsNormalisedEveryFrameWhileHeld) {
    log.Watch(keyboard);
    Keys({KeyCode::UpArrow, KeyCode::RightArrow}, true);
    // (1, 1) / sqrt 2 = (0.7071, 0.7071).
    EXPECT_THAT(log.Take(), ElementsAre("start", "touching", "joystick (0.7071, 0.7071)"));
    scene.Frame();
    EXPECT_THAT(log.Take(), ElementsAre("touching", "joystick (0.7071, 0.7071)"));
    Keys({KeyCode::UpArrow}, false);
    EXPECT_THAT(log.Take(), ElementsAre("touching", "joystick (1.0000, 0.0000)"));
    // The frame that releases the last key reports "end" alone, without a "touching" before it,
    // and the position falls back to zero.
    Keys({KeyCode::RightArrow}, false);
    EXPECT_THAT(log.Take(), ElementsAre("end"));
    EXPECT_EQ(keyboard.JoystickPosition(), pulley::Vector2(0.0f));
    scene.Frame();
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(KeyboardJoystickControllerImplTest, OppositeKeysTouchButGiveNoDirection) {
    log.Watch(keyboard);
    // Left and Right sum to (0, 0), so the touch starts but no joystick event follows. Adding Down
    // gives (-1 + 1, -1) = (0, -1).
    Keys({KeyCode::LeftArrow, KeyCode::RightArrow}, true);
    EXPECT_THAT(log.Take(), ElementsAre("start", "touching"));
    Keys({KeyCode::DownArrow}, true);
    EXPECT_THAT(log.Take(), ElementsAre("touching", "joystick (0.0000, -1.0000)"));
}

TEST_F(KeyboardJoystickControllerImplTest, ThePointerIsIgnored) {
    log.Watch(keyboard);
    scene.MouseClick({100.0f, 100.0f});
    scene.Frame([](InputState& s) { s.Touch(0, pulley::TouchPhase::Began, {5.0f, 5.0f}); });
    scene.Frame([](InputState& s) { s.Key(KeyCode::Space, true); });
    EXPECT_TRUE(log.Take().empty());
}

TEST(KeyboardJoystickControllerImpl, ANullHostIsRefused) {
    EXPECT_THROW(KeyboardJoystickControllerImpl(nullptr), Kit::BaseKit::Utils::NullArgumentError);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
