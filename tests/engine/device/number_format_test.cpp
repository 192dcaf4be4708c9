/*
 * Checks number-to-text conversion at seven significant digits and the culture lookup that
 * supplies the decimal separator. The formatter takes the separator as text, so the two parts are
 * tested alone and then chained.
 */
#include "engine/device/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace pulley {
namespace {

TEST(FormatGeneralNumber, WritesSevenSignificantDigitsLikeTheGeneralFormat) {
    // The float rows are widened to double first, so the formatter sees the float's rounding error
    // and seven digits have to hide it. Negative zero loses its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {42.0, "42"},
        {static_cast<double>(0.1f), "0.1"},            // 0.100000001490116 to 7 digits
        {static_cast<double>(12.345678f), "12.34568"}, // the 8th digit rounds the 7th up
        {1234567.0, "1234567"},
        {12345678.0, "1.234568E+07"}, // exponent 7 is not below 7 digits
        {0.0001, "0.0001"},           // exponent -4: fixed
        {0.00001, "1E-05"},           // exponent -5: scientific
        {-2.5, "-2.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGeneralNumber(c.value, 7, "."), c.text) << c.value;
    }
    EXPECT_EQ(FormatGeneralNumber(std::nan(""), 7, "."), "NaN");
    EXPECT_EQ(FormatGeneralNumber(-INFINITY, 7, "."), "-Infinity");
}

TEST(FormatGeneralNumber, UsesTheCulturesDecimalSeparator) {
    EXPECT_EQ(DecimalSeparatorOf("en_US"), ".");
    EXPECT_EQ(DecimalSeparatorOf("fr_FR"), ",");
    EXPECT_EQ(DecimalSeparatorOf("de"), ",");
    EXPECT_EQ(FormatGeneralNumber(1.5, 7, DecimalSeparatorOf("fr_FR")), "1,5");
    // Only the separator in the mantissa changes; the exponent keeps its sign and two digits.
    EXPECT_EQ(FormatGeneralNumber(1.5e-5, 7, ","), "1,5E-05");
}

TEST(CurrentCultureName, ComesFromTheProcessLocale) {
    const auto env = [](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "LANG") {
            return "fr_FR.UTF-8";
        }
        return std::nullopt;
    };
    EXPECT_EQ(CurrentCultureName(env), "fr_FR");
    // A lookup that finds nothing gives plain "en", with no territory.
    EXPECT_EQ(CurrentCultureName([](const char*) { return std::optional<std::string>(); }), "en");
}

} // namespace
} // namespace pulley
