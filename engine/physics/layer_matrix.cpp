/*
 * Stores one 32-bit mask per layer, where bit b of row a tells whether the two collide. Set writes
 * both mirrored bits, which lets Collide and Mask read a single row.
 */
#include "engine/physics/layer_matrix.h"

#include <stdexcept>
#include <string>

namespace pulley {

LayerCollisionMatrix::LayerCollisionMatrix() {
    _rows.fill(0xFFFFFFFFu);
}

void LayerCollisionMatrix::CheckLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        throw std::out_of_range("collision layer " + std::to_string(layer) + " is outside 0..31");
    }
}

void LayerCollisionMatrix::Set(int a, int b, bool collide) {
    // Both layers are checked before any shift or write, so a bad one throws with the matrix
    // unchanged.
    CheckLayer(a);
    CheckLayer(b);
    const std::uint32_t bitA = 1u << a;
    const std::uint32_t bitB = 1u << b;
    if (collide) {
        _rows[a] |= bitB;
        _rows[b] |= bitA;
    } else {
        // Set(2, 5, false) clears bit 5 of row 2 and bit 2 of row 5.
        _rows[a] &= ~bitB;
        _rows[b] &= ~bitA;
    }
}

bool LayerCollisionMatrix::Collide(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    return (_rows[a] & (1u << b)) != 0;
}

std::uint32_t LayerCollisionMatrix::Mask(int layer) const {
    CheckLayer(layer);
    return _rows[layer];
}

LayerCollisionMatrix
LayerCollisionMatrix::IgnoringPairs(std::span<const std::array<int, 2>> ignoredPairs) {
    LayerCollisionMatrix matrix;
    for (const auto& pair : ignoredPairs) {
        matrix.Set(pair[0], pair[1], false);
    }
    return matrix;
}

} // namespace pulley
