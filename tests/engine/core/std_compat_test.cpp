// The standard names std_compat.h bridges, checked against texts and values the standard
// prescribes. The desktop build runs these against its own library (which proves the tables);
// the web build runs them against the bridge, where they are the ones that matter.
#include "engine/core/std_compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace pulley {
namespace {

// One formatting case, run through both the library and the bridge against the same literal text,
// so an error shared by the two still shows.
struct ToCharsCase {
    double value;
    std::chars_format format;
    // Digits after the point, except in general format, where it counts significant digits. A
    // negative precision acts as the default of 6, as in printf.
    int precision;
    const char* expected;
};

// The longest text asked for here has 770 digits after the point, 777 characters in all, so 1200
// leaves room.
std::string StdToChars(double value, std::chars_format format, int precision) {
    std::vector<char> buffer(1200);
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    // This must be EXPECT: the ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(result.ec, std::errc());
    // No terminator is written, so result.ptr alone marks where the text ends.
    return std::string(buffer.data(), result.ptr);
}

// Kept in step with StdToChars, with the same buffer size and checks, so that differing texts can
// only come from the conversion.
std::string CompatToChars(double value, std::chars_format format, int precision) {
    std::vector<char> buffer(1200);
    const auto result =
        compat::ToChars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer.data(), result.ptr);
}

TEST(StdCompat, ToCharsWritesThePrescribedTexts) {
    // The exact binary value is what gets rounded: 0.1 is stored slightly above a tenth, so 17
    // digits end in 6. Exact ties go to the even digit, so 0.5 gives 0 while 1.5 and 2.5 both give
    // 2. General format turns scientific when the decimal exponent is below -4 or reaches the
    // precision: with 6, 100000 (exponent 5) stays plain and 1000000 becomes 1e+06. Hex has no 0x
    // prefix, and 3 is 1.5 times 2, hence 1.800p+1.
    const std::vector<ToCharsCase> cases = {
        {0.1, std::chars_format::scientific, 17, "1.00000000000000006e-01"},
        {1.0, std::chars_format::scientific, 0, "1e+00"},
        {-2.5e-300, std::chars_format::scientific, 3, "-2.500e-300"},
        {123456.789, std::chars_format::scientific, 2, "1.23e+05"},
        {5e-324, std::chars_format::scientific, 5, "4.94066e-324"},
        {0.5, std::chars_format::fixed, 0, "0"},
        {1.5, std::chars_format::fixed, 0, "2"},
        {2.5, std::chars_format::fixed, 0, "2"},
        {1e21, std::chars_format::fixed, 1, "1000000000000000000000.0"},
        {0.1, std::chars_format::fixed, 20, "0.10000000000000000555"},
        {100000.0, std::chars_format::general, 6, "100000"},
        {1000000.0, std::chars_format::general, 6, "1e+06"},
        {0.0001, std::chars_format::general, 3, "0.0001"},
        {0.00001, std::chars_format::general, 3, "1e-05"},
        {1.0, std::chars_format::general, -1, "1"},
        {-0.0, std::chars_format::general, 3, "-0"},
        {3.0, std::chars_format::hex, 3, "1.800p+1"},
        {0.0, std::chars_format::hex, 2, "0.00p+0"},
        {std::numeric_limits<double>::infinity(), std::chars_format::scientific, 3, "inf"},
        {-std::numeric_limits<double>::infinity(), std::chars_format::fixed, 3, "-inf"},
    };
    for (const ToCharsCase& c : cases) {
        EXPECT_EQ(StdToChars(c.value, c.format, c.precision), c.expected)
            << "std::to_chars of " << c.value << " with precision " << c.precision;
        EXPECT_EQ(CompatToChars(c.value, c.format, c.precision), c.expected)
            << "compat::ToChars of " << c.value << " with precision " << c.precision;
    }
}

TEST(StdCompat, ToCharsWritesEveryDigitOfTheExpansion) {
    // The smallest subnormal has 751 significant digits; the JSON writer relies on all of them.
    const std::string text = StdToChars(5e-324, std::chars_format::scientific, 770);
    // These 22 characters are the leading digit, the point and 20 more digits.
    EXPECT_EQ(text.substr(0, 22), "4.94065645841246544176");
    // The search runs backwards from just before the 'e', so the exponent is left out. The point
    // takes index 1, which puts the nth significant digit at index n from the second one on: index
    // 751 is the 751st digit.
    const std::size_t lastDigit = text.find_last_not_of('0', text.find('e') - 1);
    EXPECT_EQ(lastDigit, 751u) << "751 significant digits, then zeros";
    EXPECT_EQ(text.substr(lastDigit - 5, 6), "265625");
    // The text was checked piecewise above, so it can now serve as the expected value for the
    // bridge.
    EXPECT_EQ(CompatToChars(5e-324, std::chars_format::scientific, 770), text);
}

TEST(StdCompat, ToCharsReportsATooSmallBuffer) {
    // Four characters cannot hold "12345.0", which needs seven.
    char buffer[4];
    // The unary plus turns each lambda into a plain function pointer. Without it the two have
    // different types and the braced list cannot be deduced.
    for (const auto& convert :
         {+[](char*f, char*l) { return std::to_chars(f, l, 12345.0, std::chars_format::fixed, 1); },
          +[](char*f, char*l) {
              return compat::ToChars(f, l, 12345.0, std::chars_format::fixed, 1);
          }}) {
        const auto result = convert(buffer, buffer + sizeof buffer);
        EXPECT_EQ(result.ec, std::errc::value_too_large);
        // On this error the pointer is the end of the range. What the buffer holds is unspecified,
        // so it is not compared.
        EXPECT_EQ(result.ptr, buffer + sizeof buffer);
    }
}

// One parsing case with the three results to check: the error, how far the reader got and the
// value. Trailing text is no error, so "1.5E3x" succeeds with a length of 5.
struct FromCharsCase {
    const char* text;
    std::chars_format format;
    std::errc ec;
    /// Characters read (0 with an error other than out of range).
    int length;
    /// The value read; NaN for "nan", unchanged (42) on an error.
    double expected;
};

// Runs one table through any reader taking a range, a value to fill and a format. F cannot be
// deduced and must be named by the caller; `what` only labels failures.
template <class F, class Read>
void CheckFromChars(const std::vector<FromCharsCase>& cases, Read read, const char* what) {
    for (const FromCharsCase& c : cases) {
        // A marker that the failing rows expect to find again, which catches a reader that writes
        // to the value and then reports an error.
        F value = 42;
        const std::size_t size = std::strlen(c.text);
        const auto result = read(c.text, c.text + size, value, c.format);
        EXPECT_EQ(result.ec, c.ec) << what << " of \"" << c.text << "\"";
        EXPECT_EQ(result.ptr - c.text, c.length) << what << " of \"" << c.text << "\"";
        // NaN never equals itself, so it needs its own check.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(value)) << what << " of \"" << c.text << "\"";
        } else {
            EXPECT_EQ(value, static_cast<F>(c.expected)) << what << " of \"" << c.text << "\"";
        }
    }
}

constexpr auto kGeneral = std::chars_format::general;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A value-initialised errc is zero, which is how the conversions report success.
constexpr std::errc kOk{};
constexpr std::errc kInvalid = std::errc::invalid_argument;
// The text matched the pattern but its value does not fit: the length covers the whole pattern and
// the value stays untouched.
constexpr std::errc kRange = std::errc::result_out_of_range;

TEST(StdCompat, FromCharsReadsTheStandardPatternOnly) {
    // An exponent without digits is given back, so "1e+" reads just the 1. No 0x prefix is known,
    // so "0x1p3" reads the 0 and stops at the x. Fixed format stops before an exponent, while
    // scientific requires one and refuses "15". "2e-324" is less than half the smallest subnormal
    // (about 4.9e-324) and would round to zero, hence a range error; "0e999" really is zero and
    // succeeds.
    const std::vector<FromCharsCase> cases = {
        {"1.5E3x", kGeneral, kOk, 5, 1500.0},
        {"-0.25", kGeneral, kOk, 5, -0.25},
        {".5", kGeneral, kOk, 2, 0.5},
        {"5.", kGeneral, kOk, 2, 5.0},
        {"00012", kGeneral, kOk, 5, 12.0},
        {"1e", kGeneral, kOk, 1, 1.0},
        {"1e+", kGeneral, kOk, 1, 1.0},
        {"0x1p3", kGeneral, kOk, 1, 0.0},
        {"infinity", kGeneral, kOk, 8, kInf},
        {"-INFx", kGeneral, kOk, 4, -kInf},
        {"nan(abc_1)", kGeneral, kOk, 10, kNaN},
        {"nan(a", kGeneral, kOk, 3, kNaN},
        {"  1", kGeneral, kInvalid, 0, 42},
        {"+1", kGeneral, kInvalid, 0, 42},
        {".", kGeneral, kInvalid, 0, 42},
        {"-", kGeneral, kInvalid, 0, 42},
        {"", kGeneral, kInvalid, 0, 42},
        {"1e5", std::chars_format::fixed, kOk, 1, 1.0},
        {"15", std::chars_format::scientific, kInvalid, 0, 42},
        {"1.5e1", std::chars_format::scientific, kOk, 5, 15.0},
        {"1.8p+1", std::chars_format::hex, kOk, 6, 3.0},
        {"ff", std::chars_format::hex, kOk, 2, 255.0},
        {"1e400", kGeneral, kRange, 5, 42},
        {"-1e400", kGeneral, kRange, 6, 42},
        {"2e-324", kGeneral, kRange, 6, 42},
        {"0e999", kGeneral, kOk, 5, 0.0},
    };
    // An overloaded function cannot be passed as a template argument by name, so a lambda wraps
    // it. The arguments go on as lvalues, which lets the reader write to the caller's value.
    CheckFromChars<double>(
        cases, [](auto&&... a) { return std::from_chars(a...); }, "std::from_chars");
    CheckFromChars<double>(
        cases, [](auto&&... a) { return compat::FromChars(a...); }, "compat::FromChars");
}

TEST(StdCompat, FromCharsKeepsSubnormalsAndRefusesUnderflow) {
    const std::vector<FromCharsCase> doubles = {
        {"4.9e-324", kGeneral, kOk, 8, 4.9e-324},
        {"1e-320", kGeneral, kOk, 6, 1e-320},
    };
    CheckFromChars<double>(
        doubles, [](auto&&... a) { return std::from_chars(a...); }, "std::from_chars");
    CheckFromChars<double>(
        doubles, [](auto&&... a) { return compat::FromChars(a...); }, "compat::FromChars");
    // The limits are those of float, although these texts all fit a double. 1e-39 is below the
    // smallest normal float but still a subnormal; 1e-46 is below even the smallest subnormal
    // (about 1.4e-45), and 3.5e38 is above the maximum of about 3.4e38.
    const std::vector<FromCharsCase> floats = {
        {"1e-39", kGeneral, kOk, 5, static_cast<double>(1e-39f)},
        {"1e-46", kGeneral, kRange, 5, 42},
        {"3.5e38", kGeneral, kRange, 6, 42},
        {"0.1", kGeneral, kOk, 3, static_cast<double>(0.1f)},
    };
    CheckFromChars<float>(
        floats, [](auto&&... a) { return std::from_chars(a...); }, "std::from_chars");
    CheckFromChars<float>(
        floats, [](auto&&... a) { return compat::FromChars(a...); }, "compat::FromChars");
}

// Against a library that has the conversions itself (the desktop build), the bridge must agree
// on every text and every value, for random bit patterns.
TEST(StdCompat, BridgeAgreesWithTheLibraryOnRandomValues) {
    if (compat::kFloatCharconvBridged) {
        GTEST_SKIP() << "std:: is the bridge in this build; the tables above check it";
    }
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937_64 random(20240517);
    const std::chars_format formats[] = {std::chars_format::scientific, std::chars_format::fixed,
                                         std::chars_format::general};
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread the values over all exponents, subnormals included. An exponent field
        // of all ones, about 1 in 2048, gives an infinity or NaN and is skipped.
        double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) {
            continue;
        }
        const std::chars_format format = formats[i % 3];
        // Fixed text of a huge value would run to hundreds of digits. frexp keeps the sign and a
        // fraction from 0.5 up to 1, and ldexp gives it a new exponent from -100 to 99.
        if (format == std::chars_format::fixed) {
            int exponent = 0;
            value =
                std::ldexp(std::frexp(value, &exponent), static_cast<int>(random() % 200) - 100);
        }
        const int precision = static_cast<int>(random() % 25);
        const std::string text = StdToChars(value, format, precision);
        ASSERT_EQ(CompatToChars(value, format, precision), text) << "bits of " << value;

        // The starting values differ, so two readers that both report success without writing
        // anything still fail the comparison.
        double wide = 1;
        double wideCompat = 2;
        const auto a = std::from_chars(text.data(), text.data() + text.size(), wide);
        const auto b = compat::FromChars(text.data(), text.data() + text.size(), wideCompat);
        ASSERT_EQ(a.ec, b.ec) << text;
        ASSERT_EQ(a.ptr, b.ptr) << text;
        // Comparing bits also tells 0 from -0, which == does not.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(wide), std::bit_cast<std::uint64_t>(wideCompat))
            << text;
        float narrow = 1;
        float narrowCompat = 2;
        const auto c = std::from_chars(text.data(), text.data() + text.size(), narrow);
        const auto d = compat::FromChars(text.data(), text.data() + text.size(), narrowCompat);
        ASSERT_EQ(c.ec, d.ec) << text;
        ASSERT_EQ(c.ptr, d.ptr) << text;
        // Many of these texts are out of range for a float. Both variables then keep their
        // different starting values, so they are compared only on success.
        if (c.ec == std::errc()) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(narrow),
                      std::bit_cast<std::uint32_t>(narrowCompat))
                << text;
        }
    }
}

TEST(StdCompat, BitCastKeepsTheBits) {
    // The exponent field of 1.0f is the bias, 127, and 127 shifted left by 23 is 0x3f800000.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(1.0f), 0x3f800000u);
    EXPECT_EQ(std::bit_cast<double>(std::uint64_t{0x4000000000000000}), 2.0);
}

TEST(StdCompat, AtomicSharedPtrSwapsOnlyTheExpectedValue) {
    auto first = std::make_shared<int>(1);
    std::atomic<std::shared_ptr<int>> slot(first);
    EXPECT_EQ(slot.load(), first);

    auto second = std::make_shared<int>(2);
    // An equal number in a separate object: the exchange compares the pointers, not the ints, so
    // it must fail.
    auto stale = std::make_shared<int>(1);
    EXPECT_FALSE(slot.compare_exchange_strong(stale, second));
    EXPECT_EQ(stale, first) << "a failed exchange hands back the value it found";
    EXPECT_TRUE(slot.compare_exchange_strong(stale, second));
    EXPECT_EQ(*slot.load(), 2);

    std::shared_ptr<int> expected = slot.load();
    // The weak form may fail even when the values match. It then reloads `expected`, so the loop
    // simply tries again.
    while (!slot.compare_exchange_weak(expected, std::make_shared<int>(3))) {
    }
    EXPECT_EQ(*slot.load(), 3);
    EXPECT_EQ(*slot.exchange(nullptr), 3);
    EXPECT_EQ(slot.load(), nullptr);
    // The failed exchange made `stale` a second owner of the first object, so it must let go
    // before the count can show whether the slot did.
    stale.reset();
    EXPECT_EQ(first.use_count(), 1) << "the slot let go of what it held";
}

} // namespace
} // namespace pulley
