/*
 * Sizes the canvas by taking the window's full height, limiting the width by the aspect, then
 * scaling both to device pixels.
 */
#include "engine/platform/web/canvas_layout.h"

#include <algorithm>
#include <cmath>

namespace pulley {

CanvasLayout FitCanvas(int windowWidth, int windowHeight, double devicePixelRatio,
                       double widestAspect) {
    CanvasLayout layout;
    layout.cssHeight = std::max(1, windowHeight);
    // A 1920 x 1080 window at 9/16 gives 607.5, so 607 wide.
    const int widest = static_cast<int>(std::floor(layout.cssHeight * widestAspect));
    layout.cssWidth = std::max(1, std::min(windowWidth, widest));
    // A zero, negative or NaN ratio counts as 1.
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    // As SDL's Emscripten driver sizes the drawing buffer: the product, rounded down.
    layout.pixelWidth = std::max(1, static_cast<int>(layout.cssWidth * ratio));
    layout.pixelHeight = std::max(1, static_cast<int>(layout.cssHeight * ratio));
    return layout;
}

} // namespace pulley
