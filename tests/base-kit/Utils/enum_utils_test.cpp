/*
 * Checks both directions of EnumUtils, value to name and name to value, on a small table. Names
 * are case sensitive, and a value or name without an entry throws std::invalid_argument.
 */
#include "base-kit/Utils/enum_utils.h"

#include <gtest/gtest.h>

#include <array>

namespace Talvo::Kit::BaseKit {
namespace {

enum class Shop { Google, Apple, Amazon };

// The unnamed parameter only selects the overload for this enum type. Amazon's custom name repeats
// Apple's own name to force a collision.
constexpr std::array<EnumNameEntry<Shop>, 3> EnumNameTable(Shop) {
    return {{{Shop::Google, "Google", EnumCustomStringName("google_play")},
             {Shop::Apple, "Apple"},
             {Shop::Amazon, "Amazon", EnumCustomStringName("Apple")}}};
}

TEST(EnumUtils, UsesTheCustomNameWhenThereIsOne) {
    EXPECT_EQ(EnumUtils::GetEnumCustomStringName(Shop::Google), "google_play");
    EXPECT_EQ(EnumUtils::GetEnumCustomStringName(Shop::Apple), "Apple");
    EXPECT_THROW(EnumUtils::GetEnumCustomStringName(static_cast<Shop>(7)), std::invalid_argument);
}

// Because of that order the two directions are not inverses: Apple gives "Apple", and "Apple"
// gives Amazon.
TEST(EnumUtils, SearchesCustomNamesBeforeOwnNames) {
    EXPECT_EQ(EnumUtils::GetEnumFromCustomStringName<Shop>("google_play"), Shop::Google);
    EXPECT_EQ(EnumUtils::GetEnumFromCustomStringName<Shop>("Google"), Shop::Google);
    // Amazon's custom name is "Apple": it wins over Apple's own name.
    EXPECT_EQ(EnumUtils::GetEnumFromCustomStringName<Shop>("Apple"), Shop::Amazon);
    EXPECT_THROW(EnumUtils::GetEnumFromCustomStringName<Shop>("google"), std::invalid_argument);
}

} // namespace
} // namespace Talvo::Kit::BaseKit
