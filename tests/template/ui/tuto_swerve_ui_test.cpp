/*
 * Follows a swerve hint whose hand slides between x = -300 and x = 300 for as long as it is shown.
 * Show sends the hand to the left end and starts the sweep, and Hide freezes it where it is. The
 * speed is constant, so each 0.125 s frame moves it 100 units and positions can be counted in
 * frames.
 */
#include "engine/ui/rect_transform.h"
#include "template/ui/tuto_swerve_ui.h"
#include "tests/template/ui/template_ui_scene.h"
#include "tests/template/ui/tuto_hint_json.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using Scene = testing::TemplateUiScene;

class TutoSwerveUITest : public ::testing::Test {
protected:
    pulley::Vector2 Hand() {
        return Scene::Get<pulley::RectTransform>(root, "Hint/Hand").AnchoredPosition();
    }

    Scene scene;
    pulley::GameObject& root = scene.Build("tuto_window", testing::kTutoWindowJson);
    TutoSwerveUI& hint = Scene::Get<TutoSwerveUI>(root, "Hint");
};

TEST_F(TutoSwerveUITest, TheHandSweepsFromLeftToRightAndBackWithoutEnd) {
    // An odd starting place shows that Show resets both coordinates, y included.
    Scene::Get<pulley::RectTransform>(root, "Hint/Hand").SetAnchoredPosition({10.0f, 40.0f});
    hint.Show();
    EXPECT_EQ(Hand(), pulley::Vector2(-300.0f, 0.0f));
    // Linear over 0.75 s from -300 to 300: 800 units per second, 100 per frame of 0.125 s.
    scene.Frames(3);
    EXPECT_FLOAT_EQ(Hand().x, 0.0f);
    scene.Frames(3);
    EXPECT_FLOAT_EQ(Hand().x, 300.0f);
    // The turn came at 300 with the sixth frame, so two frames back give 300 - 200 = 100.
    scene.Frames(2);
    EXPECT_FLOAT_EQ(Hand().x, 100.0f) << "on its way back";
    // 24 x 0.125 s = 3 s, a whole number of cycles.
    scene.Frames(24);
    EXPECT_FLOAT_EQ(Hand().x, 100.0f) << "two full 1.5 s cycles later, the same place";
    EXPECT_EQ(Hand().y, 0.0f);
}

TEST_F(TutoSwerveUITest, HidingStopsTheHandWhereItIsAndShowRestartsFromTheLeft) {
    hint.Show();
    scene.Frames(2);
    hint.Hide();
    const float stopped = Hand().x;
    EXPECT_FLOAT_EQ(stopped, -100.0f);
    // A sweep still running would have carried the hand from -100 to 200 in these three frames.
    scene.Frames(3);
    EXPECT_EQ(Hand().x, stopped);
    hint.Show();
    EXPECT_EQ(Hand(), pulley::Vector2(-300.0f, 0.0f));
    scene.Frame();
    EXPECT_FLOAT_EQ(Hand().x, -200.0f);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
