#include "engine/core/transform.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "template/ui/win_window.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using WVS = WindowVisibilityStatus;

// A win window on the full 1080 x 1920 canvas: a 800 x 600 panel centred on the screen whose
// 400 x 150 "next" button sits 200 units below the panel's centre, so once the panel is in
// place the button spans (340, 685) to (740, 835).
constexpr const char* kWinWindow = R"({"root": {
  "name": "WinWindow",
  "components": [
    {"type": "Canvas"}, {"type": "CanvasGroup"},
    {"type": "WinWindow", "_canvas": ".", "_canvasGroup": ".", "_imagesToFade": ["Dim"],
     "_winRect": "Panel", "_nextButton": "Panel/Next"}],
  "children": [
    {"name": "Dim", "components": [{"type": "Image", "_color": "#00000099", "_raycastTarget": false}]},
    {"name": "Panel",
     "components": [{"type": "RectTransform", "_sizeDelta": [800, 600]}, {"type": "Image"}],
     "children": [
       {"name": "Next", "components": [
         {"type": "RectTransform", "_anchoredPosition": [0, -200], "_sizeDelta": [400, 150]},
         {"type": "Image"}, {"type": "Button"},
         {"type": "ButtonUI", "_rect": "Panel/Next", "_button": "Panel/Next"}]}]}]
}})";

const pulley::Vector2 kOnNext{540.0f, 760.0f};

class WinWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.Watch(window);
        window.Init();
        log.statuses.clear();
    }

    float PanelY() const { return panel.AnchoredPosition().y; }
    float ButtonScale() const { return next.LocalScale().x; }

    testing::TemplateUiScene scene;
    pulley::GameObject& eventSystem = scene.AddEventSystem();
    pulley::GameObject& root = scene.Build("win_window", kWinWindow);
    WinWindow& window = *root.GetComponent<WinWindow>();
    pulley::RectTransform& panel =
        testing::TemplateUiScene::Get<pulley::RectTransform>(root, "Panel");
    pulley::Transform& next = testing::TemplateUiScene::Find(root, "Panel/Next").GetTransform();
    testing::StatusLog log;
};

TEST_F(WinWindowTest, InitParksThePanelAboveAndTheButtonAtScaleZero) {
    EXPECT_EQ(window.VisibilityStatus(), WVS::Closed);
    EXPECT_EQ(PanelY(), 700.0f);
    EXPECT_EQ(next.LocalScale(), pulley::Vector3(0.0f));
    EXPECT_FALSE(root.GetComponent<pulley::Canvas>()->IsEnabled());
}

TEST_F(WinWindowTest, OpeningSlidesThePanelInAndPopsTheButtonOverAThirdOfASecond) {
    window.Open();
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening));
    // Both tweens play 0.125 s per frame: after one frame t = 0.125 / 0.35. The panel eases
    // with the default OutQuad, 1 - (1 - t)^2 = 0.58673, so y = 700 x (1 - 0.58673) = 289.29;
    // the button with OutBack, overshoot 1.70158: 1 + 2.70158 (t - 1)^3 + 1.70158 (t - 1)^2.
    scene.Frame();
    const float t = 0.125f / 0.35f;
    EXPECT_NEAR(PanelY(), 700.0f * (1.0f - pulley::EvaluateEase(pulley::Ease::OutQuad, t)), 1e-3f);
    EXPECT_NEAR(PanelY(), 289.29f, 0.01f);
    EXPECT_NEAR(ButtonScale(), pulley::EvaluateEase(pulley::Ease::OutBack, t), 1e-5f);
    scene.Frame();
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening)) << "0.25 s of 0.35 s played";
    scene.Frame();
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened));
    EXPECT_EQ(PanelY(), 0.0f);
    EXPECT_EQ(ButtonScale(), 1.0f);
}

TEST_F(WinWindowTest, ClosingDuringTheOpeningKillsItsTweensSoNoOpenedFollows) {
    window.Open();
    scene.Frame();
    const float yWhenClosing = PanelY();
    window.Close();
    // The close slide starts from where the panel stands: after one of its two frames, t =
    // 0.625 and OutQuad gives 0.859375 of the way from there to 700.
    scene.Frame();
    EXPECT_NEAR(PanelY(), yWhenClosing + (700.0f - yWhenClosing) * 0.859375f, 1e-3f);
    scene.Frames(10);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Closing, WVS::Closed));
    EXPECT_EQ(PanelY(), 700.0f);
    EXPECT_EQ(ButtonScale(), 0.0f);
}

TEST_F(WinWindowTest, OpenDuringTheClosingIsIgnoredAndTheWindowFinishesClosing) {
    window.Open();
    scene.Frames(3);
    window.Close();
    scene.Frame();
    window.Open();
    scene.Frames(4);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened, WVS::Closing, WVS::Closed));
    EXPECT_EQ(window.VisibilityStatus(), WVS::Closed);
}

TEST_F(WinWindowTest, ThePressedNextButtonClosesTheWindowOnce) {
    window.Open();
    scene.Frames(3);
    ASSERT_EQ(window.VisibilityStatus(), WVS::Opened);
    scene.MouseClick(kOnNext);
    EXPECT_EQ(window.VisibilityStatus(), WVS::Closing);
    scene.MouseClick(kOnNext); // the panel is leaving; whatever this press hits, it changes nothing
    window.NextLevel();        // a second press that surely reaches the window
    scene.Frames(3);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened, WVS::Closing, WVS::Closed));
}

TEST_F(WinWindowTest, EveryTweenOfTheWindowCarriesItsObjectAsId) {
    window.Open();
    EXPECT_EQ(scene.tweens.CountById(pulley::TweenId(root)), 2u);
    window.Close();
    EXPECT_EQ(scene.tweens.CountById(pulley::TweenId(root)), 2u) << "the opening's two are gone";
}

} // namespace
} // namespace Talvo::PrototypeTemplate
