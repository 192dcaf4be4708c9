/*
 * Checks that a table lists entries in insertion order and finds keys by exact spelling, including
 * after replacement and removal.
 */
#include "engine/core/store_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pulley {
namespace {

std::vector<std::string> Keys(const StoreTable& table) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table.Entries()) {
        keys.push_back(key);
    }
    return keys;
}

TEST(StoreTable, KeepsInsertionOrderAndReplacesInPlace) {
    StoreTable table;
    table.Set("b", 1);
    table.Set("a", 2);
    table.Set("c", 3);
    table.Set("b", "again");
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(*table.Find("b"), StoreValue("again"));

    EXPECT_TRUE(table.Remove("a"));
    EXPECT_FALSE(table.Remove("a"));
    // Removing "a" moves "c" from position 2 to 1, so a lookup through a stale position would miss
    // it.
    EXPECT_EQ(*table.Find("c"), StoreValue(3)) << "positions after a removal are kept in step";
    // A removed key has lost its old place, so setting it again appends it.
    table.Set("a", 4);
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"b", "c", "a"}));
}

TEST(StoreTable, KeysAreCaseSensitive) {
    StoreTable table;
    table.Set("Key", true);
    EXPECT_TRUE(table.Contains("Key"));
    EXPECT_FALSE(table.Contains("key"));
    EXPECT_EQ(table.Find("KEY"), nullptr);
}

} // namespace
} // namespace pulley
