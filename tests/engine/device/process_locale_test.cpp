/*
 * Checks the parser for POSIX locale names and the choice of the environment variable that
 * supplies the name. From language_TERRITORY.encoding@modifier only the first two parts are kept.
 * C, POSIX and the empty string name no language, so they give "en" with no country.
 */
#include "engine/device/process_locale.h"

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

TEST(ParsePosixLocale, SplitsLanguageAndTerritory) {
    // The last row shows that the language is lower-cased while the territory keeps the case it
    // came in; the row for "pt" shows that a missing territory gives an empty country.
    const struct {
        const char* name;
        const char* language;
        const char* country;
    } cases[] = {
        {"en_US.UTF-8", "en", "US"},
        {"de_AT.UTF-8@euro", "de", "AT"},
        {"fr_FR", "fr", "FR"},
        {"pt", "pt", ""},
        {"C", "en", ""},
        {"C.UTF-8", "en", ""},
        {"POSIX", "en", ""},
        {"", "en", ""},
        {"EN_gb", "en", "gb"},
    };
    for (const auto& c : cases) {
        const ProcessLocale locale = ParsePosixLocale(c.name);
        EXPECT_EQ(locale.language, c.language) << c.name;
        EXPECT_EQ(locale.country, c.country) << c.name;
    }
}

TEST(ReadProcessLocale, PrefersLcAllThenLcMessagesThenLang) {
    EXPECT_EQ(ReadProcessLocale(Env({{"LC_ALL", "ja_JP"}, {"LANG", "en_US"}})).country, "JP");
    EXPECT_EQ(ReadProcessLocale(Env({{"LC_MESSAGES", "it_IT"}, {"LANG", "en_US"}})).country, "IT");
    EXPECT_EQ(ReadProcessLocale(Env({{"LC_ALL", ""}, {"LANG", "es_MX"}})).country, "MX")
        << "an empty variable counts as unset";
    EXPECT_EQ(ReadProcessLocale(Env({})).country, "");
}

} // namespace
} // namespace pulley
