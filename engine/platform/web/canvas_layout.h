// Where the game's canvas goes in a browser window: the whole window on a portrait screen, a
// portrait box of the full height, centred, on a landscape one (letterboxed).
#pragma once

namespace pulley {

struct CanvasLayout {
    /// The canvas in CSS pixels (what the page lays out; SDL's window points).
    int cssWidth = 0;
    int cssHeight = 0;
    /// Its drawing buffer in device pixels: the CSS size times the device pixel ratio.
    int pixelWidth = 0;
    int pixelHeight = 0;

    bool operator==(const CanvasLayout&) const = default;
};

/// The canvas for a window of `windowWidth` x `windowHeight` CSS pixels: at most
/// `widestAspect` (width over height; 9/16 for the game's portrait screen) wide, as tall as the
/// window. Sizes below one pixel become one.
CanvasLayout FitCanvas(int windowWidth, int windowHeight, double devicePixelRatio,
                       double widestAspect = 9.0 / 16.0);

} // namespace pulley
