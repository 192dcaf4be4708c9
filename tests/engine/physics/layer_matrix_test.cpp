/*
 * Checks the table that says which of 32 layers collide, stored as one 32-bit mask per layer.
 * Every pair starts out colliding, and a change to one pair has to appear in both layers' masks,
 * so a question gives the same answer in either order. Layers are accepted from 0 to 31, whether
 * they come one pair at a time or in a list.
 */
#include "engine/physics/layer_matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

TEST(LayerCollisionMatrix, EveryPairCollidesByDefault) {
    const LayerCollisionMatrix matrix;
    EXPECT_TRUE(matrix.Collide(0, 0));
    EXPECT_TRUE(matrix.Collide(7, 31));
    // A mask holds one bit per layer, so a row with nothing ignored has all 32 bits set.
    EXPECT_EQ(matrix.Mask(12), 0xFFFFFFFFu);
}

TEST(LayerCollisionMatrix, SettingAPairSetsBothDirections) {
    LayerCollisionMatrix matrix;
    matrix.Set(14, 8, false);
    EXPECT_FALSE(matrix.Collide(14, 8));
    EXPECT_FALSE(matrix.Collide(8, 14));
    EXPECT_TRUE(matrix.Collide(14, 9));
    // Bit 8 cleared from row 14, bit 14 from row 8.
    EXPECT_EQ(matrix.Mask(14), 0xFFFFFFFFu & ~(1u << 8));
    EXPECT_EQ(matrix.Mask(8), 0xFFFFFFFFu & ~(1u << 14));
    // The pair is restored with its layers swapped. Comparing the whole matrix then proves that
    // both rows are back and that no other bit was disturbed.
    matrix.Set(8, 14, true);
    EXPECT_EQ(matrix, LayerCollisionMatrix());
}

TEST(LayerCollisionMatrix, ALayerCanIgnoreItself) {
    LayerCollisionMatrix matrix;
    matrix.Set(31, 31, false);
    EXPECT_FALSE(matrix.Collide(31, 31));
    // Both directions of this pair are the same bit, so one bit is cleared: the top one of row 31.
    EXPECT_EQ(matrix.Mask(31), 0x7FFFFFFFu);
}

TEST(LayerCollisionMatrix, BuildsFromIgnoredPairs) {
    const std::vector<std::array<int, 2>> pairs = {{7, 14}, {15, 16}};
    const LayerCollisionMatrix matrix = LayerCollisionMatrix::IgnoringPairs(pairs);
    // The pairs are listed one way round and asked about the other. Layers 7 and 15 each appear in
    // a pair, but not in the same one, so they still collide.
    EXPECT_FALSE(matrix.Collide(14, 7));
    EXPECT_FALSE(matrix.Collide(16, 15));
    EXPECT_TRUE(matrix.Collide(7, 15));
}

TEST(LayerCollisionMatrix, RejectsLayersOutsideTheRange) {
    LayerCollisionMatrix matrix;
    EXPECT_THROW(matrix.Set(32, 0, false), std::out_of_range);
    // Either argument can be the bad one, and reading is checked as strictly as writing.
    EXPECT_THROW(matrix.Collide(0, -1), std::out_of_range);
    EXPECT_THROW(matrix.Mask(40), std::out_of_range);
    const std::vector<std::array<int, 2>> bad = {{1, 99}};
    EXPECT_THROW(LayerCollisionMatrix::IgnoringPairs(bad), std::out_of_range);
}

} // namespace
} // namespace pulley
