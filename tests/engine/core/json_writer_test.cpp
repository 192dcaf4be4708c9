/*
 * Pins the exact text of the JSON writing layer: formatting of floats and doubles, escaping of
 * strings, and the JsonWriter that builds compact objects and arrays. Number and string cases are
 * tables of input and expected text. Writer cases make their calls in document order, with Key
 * before a member's value, and read Text once the containers are closed. The later escaping tests
 * shift special characters and malformed bytes through offsets 0 to 16 of a longer text. Refused
 * input must raise JsonWriteError and leave the output as it was.
 */
#include "engine/core/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace pulley {
namespace {

// One row of the float table. The last field is printed when the row fails, so the message names
// the rounding or layout rule that broke.
struct FloatCase {
    float value;
    const char* text;
    const char* why;
};

TEST(FormatJsonFloat32, WritesSevenDigitsWhenTheyReadBackElseNine) {
    // Each text was worked out by hand from the float's exact binary value: round to 7 significant
    // digits; if that decimal does not parse back to the same float, round to 9 instead.
    const FloatCase cases[] = {
        {42.0f, "42.0", "a whole number gets .0"},
        {100.0f, "100.0", "trailing zeros of the integer part stay"},
        {0.0f, "0.0", "zero"},
        {-0.0f, "0.0", "negative zero loses its sign"},
        {-12.5f, "-12.5", "a negative number keeps its minus sign"},
        {0.1f, "0.1", "0.100000001490116 rounds to 0.1000000 and reads back"},
        {1e-5f, "1E-05", "exponent -5 takes the exponent form, two exponent digits"},
        {9.999999e-6f, "9.999999E-06", "seven digits read back"},
        {0.0001f, "0.0001", "exponent -4 stays in plain form"},
        {12345678.0f, "12345678.0", "1.234568E+07 reads as 12345680, so 9 digits (plain: 7 < 9)"},
        {1234567.0f, "1234567.0", "exponent 6 is below 7: plain"},
        {1e7f, "1E+07", "exponent 7 is not below 7: exponent form"},
        {16777216.0f, "16777216.0", "1.677722E+07 is 16777220, so 9 digits"},
        {1.0f / 3.0f, "0.333333343", "0.3333333 reads as 0.333333313, a neighbour"},
        {1.0f + 0x1p-23f, "1.00000012", "1.0000001192...: 1.000000 reads as 1"},
        {std::numeric_limits<float>::max(), "3.40282347E+38",
         "3.402823E+38 reads as the float below the largest"},
        {1.001953125f, "1.00195313", "1 + 2^-9 is a tie at the 9th digit: away from zero"},
        {-1.001953125f, "-1.00195313", "ties round away from zero for negatives too"},
        {123456.7f, "123456.7", "123456.703125 to 7 digits reads back"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45", "the smallest subnormal"},
        {1e11f, "1E+11", "99999997952: 9999999|795 rounds up and carries into a new digit"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(FormatJsonFloat32(c.value), c.text) << c.why;
    }
}

// At 15 digits 0.1 + 0.2 would print as 0.3, which is a different double, so 17 digits are needed.
// The plain form reaches further than for floats: 123456789012345.0 has exponent 14 and stays
// plain, while 1e15 switches to the exponent form.
TEST(FormatJsonFloat64, WritesFifteenDigitsWhenTheyReadBackElseSeventeen) {
    // By hand, as for floats, with 15 and 17 digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {42.0, "42.0"},
        {1e-5, "1E-05"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345.0"},
        {1.0 / 3.0, "0.33333333333333331"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {-2.5, "-2.5"},
        {-0.0, "0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatJsonFloat64(c.value), c.text) << c.text;
    }
}

// JSON has no notation for NaN or infinity, so both widths must throw instead of printing a word
// that a strict parser rejects.
TEST(FormatJsonFloat32, RefusesNumbersJsonCannotHold) {
    EXPECT_THROW(FormatJsonFloat32(std::nanf("")), JsonWriteError);
    EXPECT_THROW(FormatJsonFloat32(std::numeric_limits<float>::infinity()), JsonWriteError);
    EXPECT_THROW(FormatJsonFloat64(-std::numeric_limits<double>::infinity()), JsonWriteError);
}

TEST(AppendJsonString, EscapesExactlyTheListedCharacters) {
    const struct {
        // Both sides are std::string so that the U+0000 row can carry its zero byte; that row also
        // passes a length of 1, since the literal alone would give an empty string.
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"\x01\x1f", "\"\\u0001\\u001f\""},
        {"\x0b", "\"\\u000b\""},
        {"\x7f", "\"\x7f\""},                               // DEL is not below U+0020
        {"/'<>&", "\"/'<>&\""},                             // slash and apostrophe unchanged
        {"\xC2\x85", "\"\\u0085\""},                        // NEXT LINE
        {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""}, // line and paragraph separators
        {"caf\xC3\xA9 \xF0\x9F\x9A\x80", "\"caf\xC3\xA9 \xF0\x9F\x9A\x80\""}, // é and a rocket
        {"\xC2\xA0", "\"\xC2\xA0\""}, // no-break space is written as it is
    };
    for (const auto& c : cases) {
        std::string out;
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

TEST(AppendJsonString, RefusesTextThatIsNotUtf8AndAppendsNothing) {
    // The four kinds of damage are a byte that never occurs in UTF-8, a two-byte sequence cut
    // short at the end, an overlong form of the slash, and an encoded surrogate (U+D800).
    for (const char* bad : {"\xff", "ab\xC3", "\xC0\xAF", "\xED\xA0\x80"}) {
        std::string out = "kept";
        EXPECT_THROW(AppendJsonString(out, bad), JsonWriteError);
        // In the second text "ab" is valid and comes before the bad byte, so code that appended
        // while still checking would leave "keptab" here.
        EXPECT_EQ(out, "kept");
    }
}

TEST(JsonWriter, WritesCompactObjectsAndArrays) {
    JsonWriter w;
    w.BeginObject();
    w.Key("events");
    w.BeginArray();
    w.BeginObject();
    w.Key("n");
    w.Int(-12);
    w.Key("f");
    w.Float32(42.0f);
    w.Key("d");
    w.Float64(0.5);
    w.Key("b");
    w.Bool(false);
    w.Key("z");
    w.Null();
    w.Key("s");
    w.String("x");
    w.EndObject();
    // This number follows a closed object in an array that is still open, so the object must have
    // counted as an element for the comma before 3 to appear.
    w.Int(3);
    w.EndArray();
    w.EndObject();
    EXPECT_EQ(w.Text(), R"({"events":[{"n":-12,"f":42.0,"d":0.5,"b":false,"z":null,"s":"x"},3]})");
}

TEST(JsonWriter, EmptyContainers) {
    JsonWriter w;
    w.BeginObject();
    w.Key("events");
    // The array itself is the value that "events" waits for. If opening it did not count as one,
    // the EndObject below would throw for a member without a value.
    w.BeginArray();
    w.EndArray();
    w.EndObject();
    EXPECT_EQ(w.Text(), R"({"events":[]})");
}

// Each block starts a new writer, but the calls within a block share one. A refused call must
// therefore leave the state alone, or the next expectation would test something else.
TEST(JsonWriter, RefusesMisuse) {
    {
        JsonWriter w;
        w.BeginObject();
        EXPECT_THROW(w.Int(1), JsonWriteError) << "a member value without a key";
        EXPECT_THROW(w.Text(), JsonWriteError) << "an open object";
    }
    {
        JsonWriter w;
        w.BeginObject();
        w.Key("a");
        // The first key is still waiting for its value, so a second one cannot be accepted.
        EXPECT_THROW(w.Key("b"), JsonWriteError);
        EXPECT_THROW(w.EndObject(), JsonWriteError) << "the member has no value";
    }
    {
        JsonWriter w;
        w.Int(1);
        EXPECT_THROW(w.Int(2), JsonWriteError) << "two roots";
        // The root is a bare number, so there is no open array to end.
        EXPECT_THROW(w.EndArray(), JsonWriteError);
    }
    {
        JsonWriter w;
        w.BeginArray();
        EXPECT_THROW(w.Key("a"), JsonWriteError);
        // Unlike the key above, a number is allowed in this place; only its value is refused. The
        // array must still close normally afterwards, with no comma or partial text in it.
        EXPECT_THROW(w.Float32(std::nanf("")), JsonWriteError);
        w.EndArray();
        EXPECT_EQ(w.Text(), "[]") << "a refused value leaves nothing behind";
    }
}

} // namespace
} // namespace pulley

namespace pulley {
namespace {

// The escape of one character, spelled out from the rules.
std::string Escaped(const std::string& character) {
    static const std::map<std::string, std::string> special = {{"\"", "\\\""},
                                                               {"\\", "\\\\"},
                                                               {"\b", "\\b"},
                                                               {"\t", "\\t"},
                                                               {"\n", "\\n"},
                                                               {"\f", "\\f"},
                                                               {"\r", "\\r"},
                                                               {"\x01", "\\u0001"},
                                                               {"\x1f", "\\u001f"},
                                                               {"\xC2\x85", "\\u0085"},
                                                               {"\xE2\x80\xA8", "\\u2028"},
                                                               {"\xE2\x80\xA9", "\\u2029"}};
    const auto found = special.find(character);
    // A character without an entry must come out unchanged, which is how the plain multi-byte
    // characters get their expected text.
    return found == special.end() ? character : found->second;
}

TEST(AppendJsonString, EscapesEveryCharacterAtEveryPlaceOfALongText) {
    // Long texts are scanned eight bytes at a time: put each special character (and plain
    // multi-byte ones) at every offset of a word, between plain ASCII.
    const std::vector<std::string> characters = {
        "\"",           "\\",           "\b",       "\t",           "\n",
        "\f",           "\r",           "\x01",     "\x1f",         "\xC2\x85",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x9A\x80",
        "\xC2\x84",     "\xE2\x80\xAA"};
    for (const std::string& character : characters) {
        // Seventeen offsets cover the eight positions of a word twice and the start of a third
        // word. At offset 7 a three-byte character fills bytes 7 to 9 and so crosses a word
        // boundary.
        for (std::size_t offset = 0; offset < 17; ++offset) {
            // The second copy checks that scanning resumes correctly after the first one. With a
            // one-byte character at offset 0, the copy lies at index 21, which is position 5 of
            // its word.
            const std::string text =
                std::string(offset, 'a') + character + std::string(20, 'b') + character + "c";
            const std::string expected = "\"" + std::string(offset, 'a') + Escaped(character) +
                                         std::string(20, 'b') + Escaped(character) + "c\"";
            // Starting with "x" shows that the function appends and does not overwrite.
            std::string out = "x";
            AppendJsonString(out, text);
            EXPECT_EQ(out, "x" + expected) << "offset " << offset;
        }
    }
}

TEST(AppendJsonString, RefusesMalformedUtf8AnywhereAndAppendsNothing) {
    for (std::size_t offset = 0; offset < 17; ++offset) {
        for (const std::string& bad :
             {std::string("\xFF"), std::string("\xC3"), std::string("\xED\xA0\x80")}) {
            std::string out = "x";
            // The digits after the bad bytes mean that the lone 0xC3 is followed by an ASCII "0"
            // where a continuation byte is required, not by the end of the text. At offset 16 two
            // whole words of valid text come first, and none of it may reach the output.
            EXPECT_THROW(AppendJsonString(out, std::string(offset, 'a') + bad + "0123456789"),
                         JsonWriteError);
            EXPECT_EQ(out, "x");
        }
    }
}

} // namespace
} // namespace pulley
