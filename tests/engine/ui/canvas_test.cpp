/*
 * Checks how a canvas turns a screen size in pixels into a scale factor and a size in canvas
 * units, along with its defaults, its rejected settings and its place in the hierarchy. The
 * scaling tests pass the screen size in directly, so they need neither a real screen nor a frame.
 * A table of hand-computed cases covers the screen-relative modes, and separate tests cover
 * constant scaling and the canvas size, which is the screen divided by the factor.
 */
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace pulley {
namespace {

// One row of the scaling table: the three settings to apply, the screen to ask about and the
// factor to expect.
struct ScaleCase {
    const char* what;
    CanvasScaleMode mode;
    CanvasScreenMatchMode match;
    // Blend weight between the ratios: 0 follows the width, 1 the height. At 0.5 on a 1080 x 2400
    // screen the ratios are 1 and 1.25, their logarithms 0 and about 0.322, the middle about
    // 0.161, and 2^0.161 is about 1.118. Expand and Shrink rows leave it at 0.
    float matchWidthOrHeight;
    // In pixels. A screen of 0 x 0 must give factor 1, because the logarithm of a zero ratio is
    // not finite.
    Vector2 screen;
    float expected;
};

// Reference 1080 x 1920 throughout. Expected factors by hand: the width ratio is
// screen.x / 1080, the height ratio screen.y / 1920; MatchWidthOrHeight blends their base-2
// logarithms, Expand takes the smaller ratio, Shrink the larger.
const std::vector<ScaleCase> kScaleCases = {
    {"reference screen",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::MatchWidthOrHeight,
     0.0f,
     {1080, 1920},
     1.0f},
    {"half-size screen",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::MatchWidthOrHeight,
     0.0f,
     {540, 960},
     0.5f},
    {"taller screen, match width: 1080/1080",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::MatchWidthOrHeight,
     0.0f,
     {1080, 2400},
     1.0f},
    {"taller screen, match height: 2400/1920",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::MatchWidthOrHeight,
     1.0f,
     {1080, 2400},
     1.25f},
    {"taller screen, half way: sqrt(1 * 1.25)",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::MatchWidthOrHeight,
     0.5f,
     {1080, 2400},
     std::sqrt(1.25f)},
    {"ratios 2 and 0.5, half way: 2^((1 - 1) / 2)",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::MatchWidthOrHeight,
     0.5f,
     {2160, 960},
     1.0f},
    {"expand takes the smaller ratio",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::Expand,
     0.0f,
     {2160, 960},
     0.5f},
    {"shrink takes the larger ratio",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::Shrink,
     0.0f,
     {2160, 960},
     2.0f},
    {"no screen yet",
     CanvasScaleMode::ScaleWithScreenSize,
     CanvasScreenMatchMode::MatchWidthOrHeight,
     0.0f,
     {0, 0},
     1.0f},
};

TEST(Canvas, ScalesWithTheScreenAgainstItsReferenceResolution) {
    testing::UiScene scene;
    Canvas& canvas = *scene.AddCanvas("Canvas").GetComponent<Canvas>();
    // One canvas serves all rows, so each row sets all three settings; otherwise a row would
    // inherit them from the one before.
    for (const ScaleCase& c : kScaleCases) {
        SCOPED_TRACE(c.what);
        canvas.SetScaleMode(c.mode);
        canvas.SetScreenMatchMode(c.match);
        canvas.SetMatchWidthOrHeight(c.matchWidthOrHeight);
        // Compared with a tolerance because going through logarithms and back rounds.
        EXPECT_NEAR(canvas.EffectiveScaleFactor(c.screen), c.expected, 1e-5f);
    }
}

TEST(Canvas, DefaultsToAPortraitReferenceMatchedByWidth) {
    testing::UiScene scene;
    const Canvas& canvas = *scene.AddCanvas("Canvas").GetComponent<Canvas>();
    EXPECT_EQ(canvas.ScaleMode(), CanvasScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(canvas.ReferenceResolution(), Vector2(1080.0f, 1920.0f));
    EXPECT_EQ(canvas.MatchWidthOrHeight(), 0.0f);
    // A 720 x 1280 phone is 2/3 of the reference both ways.
    EXPECT_NEAR(canvas.EffectiveScaleFactor({720, 1280}), 2.0f / 3.0f, 1e-6f);
}

TEST(Canvas, ConstantPixelSizeIgnoresTheScreen) {
    testing::UiScene scene;
    Canvas& canvas = *scene.AddCanvas("Canvas").GetComponent<Canvas>();
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas.SetScaleFactor(2.0f);
    // Exact comparison works here: the factor is returned as set, with no ratio involved.
    EXPECT_EQ(canvas.EffectiveScaleFactor({1080, 1920}), 2.0f);
    EXPECT_EQ(canvas.EffectiveScaleFactor({300, 200}), 2.0f);
    // 300 x 200 pixels at 2 pixels per unit.
    EXPECT_EQ(canvas.CanvasSize({300, 200}), Vector2(150.0f, 100.0f));
}

TEST(Canvas, CanvasSizeIsTheScreenInCanvasUnits) {
    testing::UiScene scene;
    const Canvas& canvas = *scene.AddCanvas("Canvas").GetComponent<Canvas>();
    // Matched by width: 540 / 1080 = 0.5 pixels per unit, so 540 x 1200 pixels are 1080 x 2400.
    EXPECT_EQ(canvas.CanvasSize({540, 1200}), Vector2(1080.0f, 2400.0f));
}

TEST(Canvas, RejectsSettingsOutOfRange) {
    testing::UiScene scene;
    Canvas& canvas = *scene.AddCanvas("Canvas").GetComponent<Canvas>();
    // One bad component is enough to reject the pair. The reference divides the screen size, so a
    // zero would leave the ratio undefined.
    EXPECT_THROW(canvas.SetReferenceResolution({0.0f, 1920.0f}), std::invalid_argument);
    EXPECT_THROW(canvas.SetReferenceResolution({1080.0f, NAN}), std::invalid_argument);
    EXPECT_THROW(canvas.SetMatchWidthOrHeight(1.5f), std::invalid_argument);
    EXPECT_THROW(canvas.SetMatchWidthOrHeight(NAN), std::invalid_argument);
    // The canvas size is the screen divided by this factor, so zero cannot be allowed.
    EXPECT_THROW(canvas.SetScaleFactor(0.0f), std::invalid_argument);
    // Both rejected calls above had one valid component, so this also shows that neither was half
    // applied.
    EXPECT_EQ(canvas.ReferenceResolution(), Vector2(1080.0f, 1920.0f)) << "left unchanged";
}

TEST(Canvas, KnowsWhetherItIsARootCanvas) {
    testing::UiScene scene;
    GameObject& root = scene.AddCanvas("Root");
    GameObject& panel = scene.world.CreateObject("Panel", &root.GetTransform());
    // The panel in between has no canvas, so the check must look further up than the direct
    // parent.
    GameObject& nested = scene.AddCanvas("Nested", 0, &panel.GetTransform());
    EXPECT_TRUE(root.GetComponent<Canvas>()->IsRootCanvas());
    EXPECT_FALSE(nested.GetComponent<Canvas>()->IsRootCanvas());
}

TEST(Canvas, NeedsAUiServer) {
    World world;
    // Must exist before the canvas is added, since the error is logged during that call. The
    // missing server is reported in the log and not thrown.
    ScopedLogCapture log;
    world.CreateObject("Canvas").AddComponent<Canvas>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Canvas needs a UiServer"));
}

} // namespace
} // namespace pulley
