#include "engine/device/culture.h"

#include <gtest/gtest.h>

#include <map>

namespace pulley {
namespace {

EnvironmentLookup Env(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
}

TEST(ToLowerInLocale, FollowsTheLocalesRules) {
    EXPECT_EQ(ToLowerInLocale("Speed", "en_US"), "speed");
    EXPECT_EQ(ToLowerInLocale("\xC3\x89T\xC3\x89", "fr_FR"), "\xC3\xA9t\xC3\xA9"); // ÉTÉ -> été
    EXPECT_EQ(ToLowerInLocale("INCOME", "tr_TR"), "\xC4\xB1ncome");                // dotless ı
    EXPECT_EQ(ToLowerInLocale("INCOME", "en"), "income");
}

TEST(ToLowerCurrentCulture, UsesTheProcessLocale) {
    EXPECT_EQ(ToLowerCurrentCulture("INCOME", Env({{"LANG", "tr_TR.UTF-8"}})), "\xC4\xB1ncome");
    // With no variable set, the English mapping applies.
    EXPECT_EQ(ToLowerCurrentCulture("INCOME", Env({})), "income");
}

} // namespace
} // namespace pulley
