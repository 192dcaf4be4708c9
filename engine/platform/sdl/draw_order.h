// Draw order of a camera's surfaces: the render server's order, with the surfaces that blend
// with what is behind them sorted back to front.
//
// RenderServer::DrawOrder() already groups by sorting layer (opaque first inside a layer) and
// sorting order. Inside each run of consecutive non-opaque entries that share a sorting layer
// and sorting order, the farther surface is drawn first (equal distances keep their order);
// opaque entries keep their place.
#pragma once

#include <cstddef>
#include <vector>

namespace pulley {

struct DrawKey {
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool opaque = true;
    /// Distance from the camera along its view direction, world units.
    float distance = 0.0f;
    /// The caller's index of the surface.
    std::size_t index = 0;
};

/// Reorders `keys` in place as described above.
void SortBlendedBackToFront(std::vector<DrawKey>& keys);

} // namespace pulley
