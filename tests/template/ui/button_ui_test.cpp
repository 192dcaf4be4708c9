/*
 * Clicks a button in a built scene and counts how often the action given to ButtonUI::Init runs.
 * Init adds a listener on each call and does not replace the earlier one, so an owner should call
 * it once per action.
 */
#include "base-kit/Utils/precondition.h"
#include "template/ui/button_ui.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gtest/gtest.h>

#include <functional>

namespace Talvo::PrototypeTemplate {
namespace {

// A 400 x 200 button centred on the screen: (340, 860) to (740, 1060).
constexpr const char* kButton = R"({"root": {
  "name": "Window", "components": [{"type": "Canvas"}],
  "children": [{"name": "Next", "components": [
    {"type": "RectTransform", "_sizeDelta": [400, 200]}, {"type": "Image"}, {"type": "Button"},
    {"type": "ButtonUI", "_rect": "Next", "_button": "Next"}]}]
}})";

const pulley::Vector2 kOnButton{540.0f, 960.0f};
// Same x as the point on the button, but y = 300 is outside its range of 860 to 1060.
const pulley::Vector2 kOffButton{540.0f, 300.0f};

class ButtonUITest : public ::testing::Test {
protected:
    testing::TemplateUiScene scene;
    // Held for its effect on the scene, which needs an event system for the clicks; no test reads
    // it.
    pulley::GameObject& eventSystem = scene.AddEventSystem();
    pulley::GameObject& root = scene.Build("button", kButton);
    ButtonUI& button = testing::TemplateUiScene::Get<ButtonUI>(root, "Next");
    int presses = 0;
};

TEST_F(ButtonUITest, APressRunsTheAction) {
    button.Init([this] { ++presses; });
    scene.MouseClick(kOffButton);
    EXPECT_EQ(presses, 0);
    scene.MouseClick(kOnButton);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button.Rect()->SizeDelta(), pulley::Vector2(400.0f, 200.0f));
}

TEST_F(ButtonUITest, InitTwiceMakesOnePressRunTheActionTwice) {
    button.Init([this] { ++presses; });
    button.Init([this] { ++presses; });
    scene.MouseClick(kOnButton);
    EXPECT_EQ(presses, 2);
}

// The single press afterwards shows that the refused call left nothing behind. A stored empty
// function would throw when the click called it.
TEST_F(ButtonUITest, AnEmptyActionIsRefusedAndAddsNoListener) {
    EXPECT_THROW(button.Init(std::function<void()>()), Kit::BaseKit::Utils::NullArgumentError);
    button.Init([this] { ++presses; });
    scene.MouseClick(kOnButton);
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
