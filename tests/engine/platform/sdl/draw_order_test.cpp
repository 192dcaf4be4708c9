#include "engine/platform/sdl/draw_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pulley {
namespace {

std::vector<std::size_t> Indices(const std::vector<DrawKey>& keys) {
    std::vector<std::size_t> out;
    for (const DrawKey& key : keys) {
        out.push_back(key.index);
    }
    return out;
}

TEST(SortBlendedBackToFront, DrawsFartherBlendedSurfacesFirstAndKeepsOpaqueOrder) {
    // As the render server orders them: two opaque, then three transparent of one layer.
    std::vector<DrawKey> keys = {
        {0, 0, true, 1.0f, 0},  {0, 0, true, 9.0f, 1},  {0, 0, false, 2.0f, 2},
        {0, 0, false, 8.0f, 3}, {0, 0, false, 5.0f, 4},
    };
    SortBlendedBackToFront(keys);
    EXPECT_THAT(Indices(keys), ::testing::ElementsAre(0, 1, 3, 4, 2));
}

TEST(SortBlendedBackToFront, NeverMovesASurfaceAcrossSortingLayersOrOrders) {
    // Sorting layers and orders are authored on purpose: the near one of layer 1 still draws
    // after the far ones of layer 0, and order 1 after order 0 in the same layer.
    std::vector<DrawKey> keys = {
        {0, 0, false, 3.0f, 0}, {0, 0, false, 7.0f, 1}, {0, 1, false, 9.0f, 2},
        {1, 0, false, 1.0f, 3}, {1, 0, false, 4.0f, 4},
    };
    SortBlendedBackToFront(keys);
    EXPECT_THAT(Indices(keys), ::testing::ElementsAre(1, 0, 2, 4, 3));
}

TEST(SortBlendedBackToFront, KeepsTheGivenOrderForEqualDistances) {
    std::vector<DrawKey> keys = {
        {0, 0, false, 5.0f, 0}, {0, 0, false, 5.0f, 1}, {0, 0, false, 6.0f, 2}};
    SortBlendedBackToFront(keys);
    EXPECT_THAT(Indices(keys), ::testing::ElementsAre(2, 0, 1));
}

} // namespace
} // namespace pulley
