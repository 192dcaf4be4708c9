// LayerCollisionMatrix: which of the 32 collision layers meet which.
//
// Symmetric: a pair either collides both ways or not at all. Every pair collides by default.
// Layers that do not collide neither push each other nor report trigger overlaps.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pulley {

class LayerCollisionMatrix {
public:
    static constexpr int kLayerCount = 32;

    /// Every pair collides.
    LayerCollisionMatrix();

    /// Layers a and b (0..31, in either order, possibly equal) collide or not. Throws
    /// std::out_of_range for a layer outside 0..31.
    void Set(int a, int b, bool collide);
    /// Throws std::out_of_range for a layer outside 0..31.
    bool Collide(int a, int b) const;
    /// Bit b set when `layer` collides with layer b. Throws std::out_of_range outside 0..31.
    std::uint32_t Mask(int layer) const;

    /// Every pair collides except the listed ones. Throws std::out_of_range for a bad layer.
    static LayerCollisionMatrix IgnoringPairs(std::span<const std::array<int, 2>> ignoredPairs);

    friend bool operator==(const LayerCollisionMatrix&, const LayerCollisionMatrix&) = default;

private:
    static void CheckLayer(int layer);

    std::array<std::uint32_t, kLayerCount> _rows;
};

} // namespace pulley
