/*
 * Checks a set of per-name colour and float overrides: the last value set for a name wins, a name
 * without one reads as nullopt, and Clear drops both kinds. Bad names and values are refused
 * before anything is stored.
 */
#include "engine/render/material_property_block.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace pulley {
namespace {

TEST(MaterialPropertyBlock, HoldsOverridesUntilCleared) {
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.IsEmpty());

    block.SetColor("_BaseColor", Color(1.0f, 0.0f, 0.0f, 1.0f));
    block.SetColor("_BaseColor", Color(0.0f, 1.0f, 0.0f, 1.0f)); // replaces, not appends
    block.SetFloat("_Smoothness", 0.25f);

    EXPECT_EQ(block.GetColor("_BaseColor"), Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(block.GetFloat("_Smoothness"), 0.25f);
    EXPECT_EQ(block.GetColor("_Color"), std::nullopt) << "a name never set has no override";
    // Two calls with one name leave one entry, and the float is not counted among the colours.
    EXPECT_EQ(block.Colors().size(), 1u);

    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_EQ(block.GetColor("_BaseColor"), std::nullopt);
    EXPECT_EQ(block.GetFloat("_Smoothness"), std::nullopt);
}

TEST(MaterialPropertyBlock, RejectsEmptyNamesAndNonFiniteValues) {
    MaterialPropertyBlock block;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(block.SetColor("", Color(1.0f)), std::invalid_argument);
    // One NaN channel is enough to refuse the whole colour; the other three are valid.
    EXPECT_THROW(block.SetColor("_Color", Color(1.0f, nan, 1.0f, 1.0f)), std::invalid_argument);
    EXPECT_THROW(block.SetFloat("_Cutoff", std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    EXPECT_TRUE(block.IsEmpty()) << "a refused value leaves the block as it was";
}

} // namespace
} // namespace pulley
