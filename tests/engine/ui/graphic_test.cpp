#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace pulley {
namespace {

// Every frame of these tests lasts 0.125 s (see UiScene), so a fade over 0.5 s moves a quarter of
// the way per frame.

class GraphicFadeTest : public ::testing::Test {
protected:
    testing::UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    Image& image = scene.AddImage("Star", canvas, RectLayout::Stretch());
};

TEST_F(GraphicFadeTest, FadesTheRenderedAlphaOverUnscaledTime) {
    // A window opening: its images start transparent and fade in over half a second, also while
    // the game is paused (time scale 0).
    scene.world.GetClock().SetTimeScale(0.0f);
    image.SetRendererAlpha(0.0f);
    image.CrossFadeAlpha(1.0f, 0.5f, true);
    EXPECT_TRUE(image.IsFading());

    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float alpha : expected) {
        scene.Frame();
        EXPECT_FLOAT_EQ(image.RendererAlpha(), alpha);
    }
    EXPECT_FALSE(image.IsFading()) << "done once the duration has passed";
    EXPECT_EQ(scene.ui.FadingCount(), 0u);
    EXPECT_EQ(image.GetColor(), Color(1.0f)) << "the graphic's own colour is not touched";
}

TEST_F(GraphicFadeTest, AScaledFadeFollowsTheTimeScale) {
    image.SetRendererAlpha(0.0f);
    image.CrossFadeAlpha(1.0f, 0.5f, false);
    scene.world.GetClock().SetTimeScale(0.0f);
    scene.Frame();
    scene.Frame();
    EXPECT_EQ(image.RendererAlpha(), 0.0f) << "frozen while time stands still";
    EXPECT_TRUE(image.IsFading());
    scene.world.GetClock().SetTimeScale(0.5f);
    scene.Frame(); // 0.0625 scaled seconds of 0.5
    EXPECT_FLOAT_EQ(image.RendererAlpha(), 0.125f);
}

TEST_F(GraphicFadeTest, ANewFadeReplacesTheRunningOne) {
    // A window closing while it still fades in: the fade-in must not come back.
    image.SetRendererAlpha(0.0f);
    image.CrossFadeAlpha(1.0f, 1.0f, true);
    scene.Frame();
    scene.Frame();
    ASSERT_FLOAT_EQ(image.RendererAlpha(), 0.25f); // 0.25 s of 1 s

    image.CrossFadeAlpha(0.0f, 0.5f, true); // from 0.25 down to 0
    scene.Frame();
    EXPECT_FLOAT_EQ(image.RendererAlpha(), 0.1875f); // 0.25 - 0.25 x 0.25
    scene.Frames(3);
    EXPECT_EQ(image.RendererAlpha(), 0.0f);
    scene.Frames(4);
    EXPECT_EQ(image.RendererAlpha(), 0.0f) << "the replaced fade never resumes";
    EXPECT_FALSE(image.IsFading());
}

TEST_F(GraphicFadeTest, FadingToTheCurrentValueStopsTheRunningFade) {
    // Closing sets the rendered alpha to 0 at once and fades to 0: nothing is left to move, and
    // the fade-in that was running stops.
    image.SetRendererAlpha(0.0f);
    image.CrossFadeAlpha(1.0f, 0.5f, true);
    scene.Frame();
    image.SetRendererAlpha(0.0f);
    image.CrossFadeAlpha(0.0f, 0.5f, true);
    EXPECT_FALSE(image.IsFading());
    scene.Frames(2);
    EXPECT_EQ(image.RendererAlpha(), 0.0f);
}

TEST_F(GraphicFadeTest, AColourFadeCanLeaveTheAlphaAlone) {
    image.CrossFadeColor({0.2f, 0.4f, 0.6f, 0.0f}, 0.5f, true, false);
    scene.Frames(2);
    // Half way from white: (1 + 0.2) / 2, (1 + 0.4) / 2, (1 + 0.6) / 2; alpha stays 1.
    EXPECT_NEAR(image.RendererColor().r, 0.6f, 1e-6f);
    EXPECT_NEAR(image.RendererColor().g, 0.7f, 1e-6f);
    EXPECT_NEAR(image.RendererColor().b, 0.8f, 1e-6f);
    EXPECT_EQ(image.RendererColor().a, 1.0f);
}

TEST_F(GraphicFadeTest, TheDisplayedColourMultipliesColourFadeAndGroups) {
    // A star: its own colour is white, the fade colour tints it, a half-transparent window group
    // dims it.
    canvas.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    image.SetColor(Color(1.0f));
    image.CrossFadeColor({0.5f, 0.25f, 1.0f, 0.8f}, 0.1f, true, true);
    scene.Frame(); // 0.125 s passes the 0.1 s fade
    EXPECT_EQ(image.RendererColor(), Color(0.5f, 0.25f, 1.0f, 0.8f));
    const Color shown = image.DisplayedColor();
    EXPECT_FLOAT_EQ(shown.r, 0.5f);
    EXPECT_FLOAT_EQ(shown.g, 0.25f);
    EXPECT_FLOAT_EQ(shown.b, 1.0f);
    EXPECT_FLOAT_EQ(shown.a, 0.4f); // 1 x 0.8 x 0.5

    // Setting the colour to white at once does not undo the tint: the two colours are separate.
    image.SetColor(Color(1.0f));
    EXPECT_FLOAT_EQ(image.DisplayedColor().g, 0.25f);
}

TEST_F(GraphicFadeTest, AFadeStartedInUpdateCountsThatFrame) {
    // Fades advance in the Tweens phase, after Update: a fade started by game code in a frame has
    // already moved by that frame's delta when the frame is drawn.
    struct Starter : Behaviour {
        std::function<void()> onUpdate;
        void Update() override {
            if (onUpdate) {
                onUpdate();
                onUpdate = nullptr;
            }
        }
    };
    image.SetRendererAlpha(0.0f);
    scene.world.CreateObject("Game").AddComponent<Starter>().onUpdate = [this] {
        image.CrossFadeAlpha(1.0f, 0.5f, true);
    };
    scene.Frame();
    EXPECT_FLOAT_EQ(image.RendererAlpha(), 0.25f);
}

TEST_F(GraphicFadeTest, ZeroDurationOrAnInactiveObjectJumpsToTheEnd) {
    image.SetRendererAlpha(0.0f);
    image.CrossFadeAlpha(1.0f, 0.0f, true);
    EXPECT_EQ(image.RendererAlpha(), 1.0f);
    EXPECT_FALSE(image.IsFading());

    image.GetGameObject().SetActive(false);
    image.CrossFadeAlpha(0.3f, 0.5f, true);
    EXPECT_EQ(image.RendererAlpha(), 0.3f);
    EXPECT_FALSE(image.IsFading());
}

TEST_F(GraphicFadeTest, DisablingTheGraphicKeepsItFading) {
    image.SetRendererAlpha(0.0f);
    image.CrossFadeAlpha(1.0f, 0.5f, true);
    scene.Frame();
    image.SetEnabled(false);
    scene.Frame();
    EXPECT_FLOAT_EQ(image.RendererAlpha(), 0.5f) << "it reappears as it would have been";
    EXPECT_TRUE(image.IsFading());
}

TEST_F(GraphicFadeTest, DeactivationStopsAFadeWhereItIs) {
    image.SetRendererAlpha(0.0f);
    image.CrossFadeAlpha(1.0f, 0.5f, true);
    scene.Frame();
    image.GetGameObject().SetActive(false);
    EXPECT_FALSE(image.IsFading());
    image.GetGameObject().SetActive(true);
    scene.Frames(3);
    EXPECT_FLOAT_EQ(image.RendererAlpha(), 0.25f);

    // The window's whole canvas object going inactive stops it too.
    image.CrossFadeAlpha(1.0f, 0.5f, true);
    canvas.SetActive(false);
    scene.Frame();
    canvas.SetActive(true);
    scene.Frame();
    EXPECT_FLOAT_EQ(image.RendererAlpha(), 0.25f);
}

TEST_F(GraphicFadeTest, RejectsBadArguments) {
    EXPECT_THROW(image.CrossFadeAlpha(1.0f, NAN, true), std::invalid_argument);
    EXPECT_THROW(image.CrossFadeColor({NAN, 0.0f, 0.0f, 1.0f}, 0.5f, true, true),
                 std::invalid_argument);
    EXPECT_THROW(image.SetColor({1.0f, INFINITY, 1.0f, 1.0f}), std::invalid_argument);
}

TEST(Graphic, TimedFadesNeedAUiServer) {
    World world;
    Image& image = world.CreateObject("Image").AddComponent<Image>();
    EXPECT_THROW(image.CrossFadeAlpha(0.0f, 0.5f, true), std::logic_error);
    image.CrossFadeAlpha(0.0f, 0.0f, true);
    EXPECT_EQ(image.RendererAlpha(), 0.0f) << "an instant fade needs no server";
}

} // namespace
} // namespace pulley
