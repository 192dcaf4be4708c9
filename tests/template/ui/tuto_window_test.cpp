/*
 * Exercises the tutorial window from Init through Open and Close, watching the reported statuses,
 * the window's own camera and the hint's trail. The fixture covers a window with a usable hint on
 * an odd-sized screen; the free-standing tests build their own scenes for a window with no hint,
 * an inactive hint and an unknown screen size. Opening and closing finish inside their calls, so
 * most checks need no frame; only the image fade is stepped through time.
 */
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "template/ui/tuto_swerve_ui.h"
#include "template/ui/tuto_window.h"
#include "tests/template/ui/template_ui_scene.h"
#include "tests/template/ui/tuto_hint_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using Scene = testing::TemplateUiScene;
using WVS = WindowVisibilityStatus;

class TutoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Init runs before the log starts watching, so the status lists in the tests begin with
        // the first Open.
        window.Init();
        log.Watch(window);
    }
    pulley::Camera& Camera() { return Scene::Get<pulley::Camera>(root, "Camera"); }
    pulley::TrailRenderer& Trail() {
        return Scene::Get<pulley::TrailRenderer>(root, "Hint/Hand/Inner");
    }

    // An odd screen size, to show the halving truncates.
    Scene scene{1081, 1921};
    pulley::GameObject& root = scene.Build("tuto_window", testing::kTutoWindowJson);
    TutoWindow& window = *root.GetComponent<TutoWindow>();
    testing::StatusLog log;
};

TEST_F(TutoWindowTest, OpensAndClosesWithinTheCall) {
    window.Open();
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened));
    window.Close();
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened, WVS::Closing, WVS::Closed))
        << "Closing then Closed before Close returns";
}

TEST_F(TutoWindowTest, OpeningPlacesTheCameraOnePixelPerUnitAndShowsTheHint) {
    // The hint must already be found after Init, before the window is opened for the first time.
    ASSERT_NE(window.Tuto(), nullptr);
    EXPECT_NE(dynamic_cast<TutoSwerveUI*>(window.Tuto()), nullptr);
    window.Open();
    // 1081 / 2 = 540 and 1921 / 2 = 960 by integer division; z stays as authored.
    EXPECT_EQ(Camera().GetTransform().Position(), pulley::Vector3(540.0f, 960.0f, -10.0f));
    // The orthographic size is half the view's height, so 960 shows 1920 units over the 1921 pixel
    // rows.
    EXPECT_EQ(Camera().OrthographicSize(), 960.0f);
    EXPECT_TRUE(Camera().IsEnabled());
    EXPECT_TRUE(Trail().IsEnabled()) << "the hint is shown";
    window.Close();
    EXPECT_FALSE(Camera().IsEnabled());
    EXPECT_FALSE(Trail().IsEnabled()) << "the hint is hidden";
}

TEST_F(TutoWindowTest, ItsImagesStillFadeInWithoutAnAnimation) {
    window.Open();
    pulley::Image& hand = Scene::Get<pulley::Image>(root, "Hint/Hand");
    // The window already counts as opened while its images are still transparent. Two frames of
    // 0.125 s are 0.25 s, half of the 0.5 s fade, hence the 0.5 below.
    EXPECT_EQ(hand.RendererAlpha(), 0.0f);
    scene.Frames(2);
    EXPECT_FLOAT_EQ(hand.RendererAlpha(), 0.5f);
}

TEST(TutoWindow, AWindowWithoutAHintOnlySwitchesItsCamera) {
    Scene scene;
    pulley::GameObject& root = scene.Build("bare", testing::kBareTutoWindowJson);
    TutoWindow& window = *root.GetComponent<TutoWindow>();
    window.Init();
    EXPECT_EQ(window.Tuto(), nullptr);
    window.Open();
    EXPECT_EQ(window.VisibilityStatus(), WVS::Opened);
    EXPECT_TRUE(root.GetTransform()
                    .Find("Camera")
                    ->GetGameObject()
                    .GetComponent<pulley::Camera>()
                    ->IsEnabled());
    window.Close();
    EXPECT_EQ(window.VisibilityStatus(), WVS::Closed);
}

TEST(TutoWindow, AHintOnAnInactiveChildIsNotUsed) {
    Scene scene;
    pulley::GameObject& root = scene.Build("tuto", testing::kTutoWindowJson);
    // The child goes inactive before Init; the hint component is still in the hierarchy, yet Tuto
    // stays null.
    Scene::Find(root, "Hint").SetActive(false);
    TutoWindow& window = *root.GetComponent<TutoWindow>();
    window.Init();
    EXPECT_EQ(window.Tuto(), nullptr);
}

TEST(TutoWindow, AnUnknownScreenSizeKeepsTheAuthoredLens) {
    Scene scene{0, 0};
    pulley::GameObject& root = scene.Build("bare", testing::kBareTutoWindowJson);
    TutoWindow& window = *root.GetComponent<TutoWindow>();
    window.Init();
    window.Open();
    const pulley::Camera& camera = Scene::Get<pulley::Camera>(root, "Camera");
    // The lens size is the telling check here: halving a 0 x 0 screen would give a size of 0,
    // while x and y would be 0 either way.
    EXPECT_EQ(camera.OrthographicSize(), 5.0f) << "the camera's default";
    EXPECT_EQ(camera.GetTransform().Position(), pulley::Vector3(0.0f, 0.0f, -10.0f));
}

} // namespace
} // namespace Talvo::PrototypeTemplate
