/*
 * Checks a hint whose hand runs along a lemniscate while it is shown, with a trail behind it. Show
 * places the hand and turns the trail on, frames move the hand, and Hide stops both. The position
 * depends on the world's clock and not on the time since Show, so the tests step frames by known
 * amounts and compare the hand with the curve at that time.
 */
#include "engine/core/routine_scheduler.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/rect_transform.h"
#include "template/ui/tuto_joystick_ui.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Talvo::PrototypeTemplate {
namespace {

using Scene = testing::TemplateUiScene;

// Both trail renderers start disabled, so one found enabled was turned on by the hint or by the
// test itself.
constexpr const char* kJoystickHint = R"({"root": {
  "name": "Hint", "components": [{"type": "Canvas"}],
  "children": [{"name": "Hand",
    "components": [{"type": "RectTransform"}, {"type": "Image", "_sprite": "Hand"},
      {"type": "TutoJoystickUI", "_rect": "Hand", "_trail": "Hand"},
      {"type": "TutoTrailUI", "_outlineTrail": "Hand/Outline", "_trail": "Hand/Inner"}],
    "children": [
      {"name": "Outline", "components": [{"type": "TrailRenderer", "enabled": false}]},
      {"name": "Inner", "components": [{"type": "TrailRenderer", "enabled": false}]}]}]
}})";

// Frames of 1/12 s, so that four of them reach 1/3 s.
class TutoJoystickUITest : public ::testing::Test {
protected:
    pulley::Vector2 Hand() {
        return Scene::Get<pulley::RectTransform>(root, "Hand").AnchoredPosition();
    }
    pulley::TrailRenderer& Trail() { return Scene::Get<pulley::TrailRenderer>(root, "Hand/Inner"); }

    Scene scene;
    pulley::GameObject& root = scene.Build("joystick_hint", kJoystickHint);
    TutoJoystickUI& hint = Scene::Get<TutoJoystickUI>(root, "Hand");
};

TEST_F(TutoJoystickUITest, TheHandTracesTheLemniscateByTheGameClock) {
    hint.Show();
    // t = 0: (r cos 0 / (1 + 0), 0) = (200, 0).
    EXPECT_EQ(Hand(), pulley::Vector2(200.0f, 0.0f));
    for (int i = 0; i < 4; ++i) {
        scene.stepper.Frame(1.0 / 12.0);
    }
    // Clock 1/3 s: t = 1/3 x pi x 1.5 = pi / 2, where cos t = 0.
    EXPECT_NEAR(Hand().x, 0.0f, 1e-3f);
    // y is x times sin t, so it is 0 here too although sin t is 1: the hand crosses the centre of
    // the curve.
    EXPECT_NEAR(Hand().y, 0.0f, 1e-3f);
    scene.stepper.Frame(1.0 / 12.0);
    // Clock 5/12 s: t = 5 pi / 8. cos t = -0.38268 and sin t = 0.92388,
    // so x = 200 cos t / (1 + sin^2 t) = -41.29 and y = x sin t = -38.15.
    EXPECT_NEAR(Hand().x, -41.29f, 0.01f);
    EXPECT_NEAR(Hand().y, -38.15f, 0.01f);
    EXPECT_TRUE(Trail().IsEnabled());
}

TEST_F(TutoJoystickUITest, ThePhaseComesFromTheClockNotFromShow) {
    // The clock runs before Show. A phase counted from Show would put the hand at x = 200, while
    // the clock gives about 41.29.
    scene.stepper.Frames(2); // 0.25 s: t = 3 pi / 8
    hint.Show();
    const float t = 0.25f * std::numbers::pi_v<float> * 1.5f;
    const pulley::Vector2 expected = TutoJoystickUI::LemniscatePoint(200.0f, t);
    EXPECT_NEAR(Hand().x, expected.x, 1e-3f);
    // The formula is written out again, so an error inside LemniscatePoint cannot cancel itself
    // out in the check above.
    EXPECT_NEAR(Hand().x, 200.0f * std::cos(t) / (1.0f + std::sin(t) * std::sin(t)), 1e-3f);
}

TEST_F(TutoJoystickUITest, HideStopsTheHandAndTheTrail) {
    hint.Show();
    scene.Frame();
    hint.Hide();
    const pulley::Vector2 stopped = Hand();
    scene.Frames(3);
    EXPECT_EQ(Hand(), stopped);
    EXPECT_FALSE(Trail().IsEnabled());
}

TEST_F(TutoJoystickUITest, HideAfterTwoShowsStillStopsTheHand) {
    hint.Show();
    // The second Show must not leave a routine that Hide no longer reaches. The count below covers
    // the whole world, so 0 means none is left.
    hint.Show();
    hint.Hide();
    const pulley::Vector2 stopped = Hand();
    scene.Frames(2);
    EXPECT_EQ(Hand(), stopped);
    EXPECT_EQ(scene.world.Routines().RunningCount(), 0u);
}

TEST_F(TutoJoystickUITest, HideBeforeAnyShowLeavesTheTrailAlone) {
    // The test turns the trail on itself. A Hide with no Show before it has nothing to stop and
    // must not switch it off.
    Trail().SetEnabled(true);
    hint.Hide();
    EXPECT_TRUE(Trail().IsEnabled());
}

} // namespace
} // namespace Talvo::PrototypeTemplate
