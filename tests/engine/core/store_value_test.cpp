/*
 * Checks that a stored value remembers its kind and that the conversions to a 32-bit integer, a
 * float and a boolean either give the exact expected result or throw StoreConversionError. Cases
 * enter as a StoreValue, often by implicit conversion from a number, bool or literal, so the C++
 * type written in a test decides the kind. Null is refused by all three conversions. The wording
 * of the integer error is checked as well.
 */
#include "engine/core/store_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace pulley {
namespace {

TEST(StoreValue, KeepsTheKindItWasMadeWith) {
    EXPECT_EQ(StoreValue().Kind(), StoreValueKind::Null);
    EXPECT_EQ(StoreValue(std::int32_t{4}).Kind(), StoreValueKind::Int32);
    EXPECT_EQ(StoreValue(std::int64_t{4}).Kind(), StoreValueKind::Int64);
    EXPECT_EQ(StoreValue(4.0f).Kind(), StoreValueKind::Float32);
    EXPECT_EQ(StoreValue(4.0).Kind(), StoreValueKind::Float64);
    EXPECT_EQ(StoreValue(true).Kind(), StoreValueKind::Boolean);
    // A string literal converts to bool by a built-in conversion, which overload resolution
    // prefers to building a string class, so this guards against text being stored as a Boolean.
    EXPECT_EQ(StoreValue("text").Kind(), StoreValueKind::String);
    EXPECT_NE(StoreValue(std::int32_t{4}), StoreValue(std::int64_t{4})) << "kinds differ";
    // The names are not the enumerators' own: Int64 is plain "int".
    EXPECT_EQ(StoreValueKindName(StoreValueKind::Int64), "int");
    EXPECT_EQ(StoreValueKindName(StoreValueKind::Float32), "float");
    EXPECT_EQ(StoreValueKindName(StoreValueKind::Null), "null");
}

TEST(ConvertToInt32, AcceptsBothWidthsAndRoundsFloatsToEven) {
    const struct {
        StoreValue value;
        std::int32_t expected;
    } cases[] = {
        {std::int32_t{-7}, -7},
        {std::int64_t{120}, 120},
        {std::int64_t{std::numeric_limits<std::int32_t>::min()},
         std::numeric_limits<std::int32_t>::min()},
        {2.5, 2},  // a tie goes to the even neighbour
        {3.5f, 4}, // likewise
        {-2.6, -3},
        {true, 1},
        {false, 0},
        {"42", 42},
        {"-8", -8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertToInt32(c.value), c.expected);
    }
}

TEST(ConvertToInt32, RefusesWhatDoesNotFit) {
    // -2147483649 is one below the smallest 32-bit integer. The text "4.5" is refused although the
    // number 2.5 is rounded, and a leading blank is not skipped.
    for (const StoreValue& bad :
         {StoreValue(std::int64_t{3000000000}), StoreValue(std::int64_t{-2147483649}),
          StoreValue(1e10), StoreValue(std::nan("")), StoreValue("4.5"), StoreValue("x"),
          StoreValue(" 4"), StoreValue()}) {
        EXPECT_THROW(ConvertToInt32(bad), StoreConversionError);
    }
    // EXPECT_THROW does not look at the message, so the error is caught by hand, and FAIL covers
    // the case where nothing is thrown.
    try {
        ConvertToInt32(std::int64_t{3000000000});
        FAIL();
    } catch (const StoreConversionError& error) {
        EXPECT_STREQ(error.what(), "cannot convert 3000000000 to a 32-bit integer");
    }
}

TEST(ConvertToInt32, ShowsAStringOfTheFileAsOneShortJsonString) {
    // Its message goes into a log line: a string from a hand-edited file must stay on one line.
    const struct {
        StoreValue value;
        std::string message;
    } cases[] = {
        {StoreValue("abc"), R"(cannot convert the string "abc" to a 32-bit integer)"},
        {StoreValue("1\n[TALVO] forged"),
         R"(cannot convert the string "1\n[TALVO] forged" to a 32-bit integer)"},
        {StoreValue(std::string(100, 'x')),
         "cannot convert the string \"" + std::string(40, 'x') + "\"... to a 32-bit integer"},
        // Cut before the two-byte e-acute that would straddle the 40-byte mark.
        {StoreValue(std::string(39, 'x') + "\xC3\xA9tail"),
         "cannot convert the string \"" + std::string(39, 'x') + "\"... to a 32-bit integer"},
    };
    for (const auto& c : cases) {
        try {
            ConvertToInt32(c.value);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.message;
        } catch (const StoreConversionError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(ConvertToFloat32, AcceptsBothWidths) {
    EXPECT_EQ(ConvertToFloat32(42.5f), 42.5f);
    EXPECT_EQ(ConvertToFloat32(0.1), 0.1f) << "a double read from a file narrows to the float";
    EXPECT_EQ(ConvertToFloat32(std::int64_t{3}), 3.0f);
    EXPECT_EQ(ConvertToFloat32(std::int32_t{-3}), -3.0f);
    EXPECT_EQ(ConvertToFloat32(true), 1.0f);
    EXPECT_EQ(ConvertToFloat32("2.25"), 2.25f);
    // Far above the largest float, about 3.4e38: the conversion must throw, not return infinity.
    EXPECT_THROW(ConvertToFloat32(1e300), StoreConversionError);
    EXPECT_THROW(ConvertToFloat32("fast"), StoreConversionError);
    EXPECT_THROW(ConvertToFloat32(StoreValue()), StoreConversionError);
}

TEST(ConvertToBoolean, TreatsNonZeroAsTrue) {
    EXPECT_TRUE(ConvertToBoolean(true));
    EXPECT_FALSE(ConvertToBoolean(false));
    EXPECT_TRUE(ConvertToBoolean(std::int64_t{2}));
    EXPECT_FALSE(ConvertToBoolean(std::int32_t{0}));
    EXPECT_FALSE(ConvertToBoolean(0.0));
    // Letter case does not matter for these two words, but "yes" throws and does not count as
    // true.
    EXPECT_TRUE(ConvertToBoolean("True"));
    EXPECT_FALSE(ConvertToBoolean("FALSE"));
    EXPECT_THROW(ConvertToBoolean("yes"), StoreConversionError);
    EXPECT_THROW(ConvertToBoolean(StoreValue()), StoreConversionError);
}

} // namespace
} // namespace pulley
