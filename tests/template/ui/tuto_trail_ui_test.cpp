/*
 * Checks that showing and hiding the tutorial hand switches its two trails on and off, that the
 * inner one is emptied, and that the trails follow the hand in screen pixels. The fixture builds
 * the window from JSON and keeps references into the scene. The tests move the hand's rect, step
 * frames and read the trail renderers back.
 */
#include "engine/core/transform.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/rect_transform.h"
#include "template/ui/tuto_trail_ui.h"
#include "tests/template/ui/template_ui_scene.h"
#include "tests/template/ui/tuto_hint_json.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using Scene = testing::TemplateUiScene;

class TutoTrailUITest : public ::testing::Test {
protected:
    pulley::TrailRenderer& Trail(const char* name) {
        return Scene::Get<pulley::TrailRenderer>(root, std::string("Hint/Hand/") + name);
    }

    // The order of these members matters: root is built by scene, and trail and hand are looked up
    // under root.
    Scene scene;
    pulley::GameObject& root = scene.Build("tuto_window", testing::kTutoWindowJson);
    TutoTrailUI& trail = Scene::Get<TutoTrailUI>(root, "Hint/Hand");
    pulley::RectTransform& hand = Scene::Get<pulley::RectTransform>(root, "Hint/Hand");
};

TEST_F(TutoTrailUITest, ShowErasesBothTrailsAndSwitchesThemOn) {
    // The trail is enabled directly and the hand moved so that points gather before Show; without
    // them the zero count below would prove nothing.
    Trail("Inner").SetEnabled(true);
    scene.Frames(2);
    hand.SetAnchoredPosition({100.0f, 0.0f});
    scene.Frames(2);
    ASSERT_GT(Trail("Inner").PointCount(), 0u);
    trail.Show();
    EXPECT_EQ(Trail("Inner").PointCount(), 0u);
    EXPECT_TRUE(Trail("Inner").IsEnabled());
    EXPECT_TRUE(Trail("Outline").IsEnabled());
    trail.Hide();
    EXPECT_EQ(Trail("Inner").PointCount(), 0u);
    EXPECT_FALSE(Trail("Inner").IsEnabled());
    EXPECT_FALSE(Trail("Outline").IsEnabled());
}

TEST_F(TutoTrailUITest, TheTrailsFollowTheHandInScreenPixels) {
    hand.SetAnchoredPosition({-300.0f, 20.0f});
    // No frame runs before the check, so Show itself has to place the trails: 540 - 300 = 240 and
    // 960 + 20 = 980.
    trail.Show();
    // The hint sits at the screen's centre (540, 960); the trails keep their own z of 0.
    EXPECT_EQ(Trail("Outline").GetTransform().Position(), pulley::Vector3(240.0f, 980.0f, 0.0f));
    hand.SetAnchoredPosition({250.0f, 0.0f});
    scene.Frame();
    EXPECT_EQ(Trail("Inner").GetTransform().Position(), pulley::Vector3(790.0f, 960.0f, 0.0f));
    ASSERT_FALSE(Trail("Inner").Points().empty());
    EXPECT_EQ(Trail("Inner").Points().back().position, pulley::Vector3(790.0f, 960.0f, 0.0f));
}

} // namespace
} // namespace Talvo::PrototypeTemplate
