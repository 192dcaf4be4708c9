#include "engine/platform/web/canvas_layout.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(FitCanvas, FillsAPortraitWindowAndLetterboxesALandscapeOne) {
    const struct {
        int width;
        int height;
        double ratio;
        CanvasLayout expected;
    } cases[] = {
        // A phone in portrait: the whole window, at the device's pixels.
        {390, 844, 3.0, {390, 844, 1170, 2532}},
        // The desktop build's window shape exactly.
        {540, 960, 1.0, {540, 960, 540, 960}},
        // A landscape screen: a 9:16 box of the full height.
        {1920, 1080, 1.0, {607, 1080, 607, 1080}},
        {1280, 720, 1.5, {405, 720, 607, 1080}},
        // A square-ish tablet window is narrowed to 9:16 too.
        {1000, 1000, 2.0, {562, 1000, 1124, 2000}},
        // Degenerate sizes and ratios.
        {0, 0, 0.0, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitCanvas(c.width, c.height, c.ratio), c.expected)
            << c.width << " x " << c.height << " at " << c.ratio;
    }
}

} // namespace
} // namespace pulley
