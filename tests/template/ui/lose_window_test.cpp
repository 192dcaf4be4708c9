/*
 * Plays a lose window from Init to closed, with a simulated click on its retry button as the only
 * cause of the closing. Init parks the panel at y = 700 and shrinks the button to nothing, Open
 * brings both in, and the click sends the panel back out. The order matters, because the button is
 * under the click point only once the panel has arrived.
 */
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "template/ui/lose_window.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using Scene = testing::TemplateUiScene;
using WVS = WindowVisibilityStatus;

// A lose window whose 400 x 150 "retry" button is centred on the screen once the panel is in:
// (340, 885) to (740, 1035).
constexpr const char* kLoseWindow = R"({"root": {
  "name": "LoseWindow",
  "components": [{"type": "Canvas"}, {"type": "CanvasGroup"},
    {"type": "LoseWindow", "_canvas": ".", "_canvasGroup": ".", "_imagesToFade": [],
     "_loseRect": "Panel", "_retryButton": "Panel/Retry"}],
  "children": [{"name": "Panel",
    "components": [{"type": "RectTransform", "_sizeDelta": [800, 600]}, {"type": "Image"}],
    "children": [{"name": "Retry", "components": [
      {"type": "RectTransform", "_sizeDelta": [400, 150]}, {"type": "Image"}, {"type": "Button"},
      {"type": "ButtonUI", "_rect": "Panel/Retry", "_button": "Panel/Retry"}]}]}]
}})";

TEST(LoseWindow, TheRetryButtonClosesTheWindowItOpened) {
    Scene scene;
    // The event system is added before the click below, which has to find its way to the button.
    scene.AddEventSystem();
    pulley::GameObject& root = scene.Build("lose_window", kLoseWindow);
    LoseWindow& window = *root.GetComponent<LoseWindow>();
    pulley::RectTransform& panel = Scene::Get<pulley::RectTransform>(root, "Panel");
    pulley::Transform& retry = Scene::Find(root, "Panel/Retry").GetTransform();
    testing::StatusLog log;

    window.Init();
    EXPECT_EQ(panel.AnchoredPosition().y, 700.0f);
    EXPECT_EQ(retry.LocalScale(), pulley::Vector3(0.0f));
    // Watching after Init keeps the status reported by Init out of the log, so the list begins
    // with Opening.
    log.Watch(window);
    window.Open();
    scene.Frames(3);
    EXPECT_EQ(panel.AnchoredPosition().y, 0.0f);
    EXPECT_EQ(retry.LocalScale(), pulley::Vector3(1.0f));
    // The middle of the button's rectangle: x = (340 + 740) / 2 = 540 and y = (885 + 1035) / 2 =
    // 960. The test never calls Close, so the Closing and Closed below can only come from this
    // click.
    scene.MouseClick({540.0f, 960.0f});
    scene.Frames(2);
    EXPECT_EQ(panel.AnchoredPosition().y, 700.0f);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened, WVS::Closing, WVS::Closed));
}

} // namespace
} // namespace Talvo::PrototypeTemplate
