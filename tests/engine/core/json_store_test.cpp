/*
 * Pins both directions between a StoreTable and its JSON text. WriteStoreJson is checked against
 * exact text, with keys in the order they were set, and throws JsonWriteError for values JSON
 * cannot carry. ParseStoreJson is checked for the kind and value of its entries, for repeated
 * keys, and for the StoreFormatError it throws on text that is not one flat object. The last test
 * joins the two: parsed text must be written back byte for byte.
 */
#include "engine/core/json_store.h"
#include "engine/core/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pulley {
namespace {

TEST(WriteStoreJson, WritesTheProgressAndHapticsExamples) {
    // The game's progress store at level 4 with 120 coins: the level key of "demo_level" and the
    // currency key of "demo_currency", 32-bit integers, no blank anywhere.
    StoreTable progress;
    progress.Set("Level_demo_level_level", std::int32_t{4});
    progress.Set("Currency_demo_currency_value", std::int32_t{120});
    // Keys keep the order they were set in; sorting would put "Currency" before "Level".
    EXPECT_EQ(WriteStoreJson(progress),
              R"({"Level_demo_level_level":4,"Currency_demo_currency_value":120})");

    StoreTable haptics;
    haptics.Set("haptics_on", false);
    EXPECT_EQ(WriteStoreJson(haptics), R"({"haptics_on":false})");

    EXPECT_EQ(WriteStoreJson(StoreTable()), "{}");
}

TEST(WriteStoreJson, WritesEveryKind) {
    StoreTable table;
    // A whole float keeps its ".0", which is what tells the parser to read it back as a float.
    table.Set("total_app_time", 42.0f);
    // This is -(2^53 + 1), which a double cannot hold: a detour through one would end in 2 instead
    // of 3.
    table.Set("i64", std::int64_t{-9007199254740993});
    table.Set("d", 0.1);
    table.Set("s", "a\"b\n");
    table.Set("n", StoreValue());
    table.Set("t", true);
    EXPECT_EQ(WriteStoreJson(table), "{\"total_app_time\":42.0,\"i64\":-9007199254740993,\"d\":0.1,"
                                     "\"s\":\"a\\\"b\\n\",\"n\":null,\"t\":true}");
}

TEST(WriteStoreJson, RefusesValuesJsonCannotHold) {
    StoreTable nan;
    nan.Set("x", std::nanf(""));
    EXPECT_THROW(WriteStoreJson(nan), JsonWriteError);
    StoreTable badKey;
    // The byte 0xFF never occurs in UTF-8, so the key cannot be written as JSON text.
    badKey.Set("\xff", 1);
    EXPECT_THROW(WriteStoreJson(badKey), JsonWriteError);
}

TEST(ParseStoreJson, ReadsNumbersAsSixtyFourBitValues) {
    const StoreTable table = ParseStoreJson(
        R"({"level":3,"time":42.0,"tiny":1E-05,"on":true,"name":"x\u00e9","gone":null,"neg":-0})");
    // Integers come back as 64-bit even where the game set 32-bit ones, so the expected kind is
    // int64 here.
    EXPECT_EQ(*table.Find("level"), StoreValue(std::int64_t{3}));
    EXPECT_EQ(*table.Find("time"), StoreValue(42.0)) << "42.0 is a float, not an integer";
    EXPECT_EQ(*table.Find("tiny"), StoreValue(1e-5));
    EXPECT_EQ(*table.Find("on"), StoreValue(true));
    EXPECT_EQ(*table.Find("name"), StoreValue("x\xC3\xA9"));
    EXPECT_TRUE(table.Find("gone")->IsNull());
    // Without a point or exponent, -0 is an integer, and so plain 0, not a negative zero float.
    EXPECT_EQ(*table.Find("neg"), StoreValue(std::int64_t{0}));
}

TEST(ParseStoreJson, ToleratesABomAndLeavesOutARepeatedKey) {
    // Which of a repeated key's values was meant cannot be told; the other keys are kept.
    std::vector<std::string> repeated = {"stale"};
    // "c" is dropped although both its values are 4: repetition alone decides. The list starts
    // with "stale" to show that it is replaced, not added to.
    const StoreTable table =
        ParseStoreJson("\xEF\xBB\xBF{\"a\":1,\"b\":2,\"a\":3,\"c\":4,\"a\":5,\"c\":4}", &repeated);
    ASSERT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Entries()[0], (StoreTable::Entry("b", StoreValue(std::int64_t{2}))));
    EXPECT_EQ(repeated, (std::vector<std::string>{"a", "c"})) << "each once, in file order";

    EXPECT_EQ(ParseStoreJson(R"({"a":1,"a":1})").Size(), 0u) << "also without the list";
    ParseStoreJson(R"({"a":1,"b":2})", &repeated);
    EXPECT_TRUE(repeated.empty());
}

TEST(ParseStoreJson, ReadsAnIntegerBeyondSixtyFourBitsAsAFloat) {
    // 2^64 - 1 is above the int64 maximum of 2^63 - 1, and as a double it rounds to 2^64, as does
    // the expected literal.
    const StoreTable table = ParseStoreJson(R"({"big":18446744073709551615})");
    EXPECT_EQ(*table.Find("big"), StoreValue(18446744073709551615.0));
}

TEST(ParseStoreJson, RefusesTextThatIsNotAStore) {
    // The zero-filled text uses the count constructor because a plain literal would end at its
    // first NUL. 1e400 is valid JSON syntax but exceeds the largest double, about 1.8e308.
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "an empty (truncated to zero) file"},
        {std::string(16, '\0'), "a zero-filled file"},
        {R"({"Level_demo_level_level":4,"Curr)", "a file cut short"},
        {"[]", "an array root"},
        {"3", "a number root"},
        {R"({"a":[1]})", "an array member"},
        {R"({"a":{"b":1}})", "an object member"},
        {R"({"a":1e400})", "a number beyond the double range"},
        {"{\"a\":\"\xff\"}", "a string that is not UTF-8"},
        {R"({"a":1} x)", "text after the object"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(ParseStoreJson(c.text), StoreFormatError) << c.why;
    }
}

TEST(ParseStoreJson, NamesThePlaceOfASyntaxError) {
    try {
        ParseStoreJson("{\"a\":");
        FAIL();
    } catch (const StoreFormatError& error) {
        // rfind from position 0 tests only the start of the message, leaving the detail after it
        // free to vary. The text has five characters, so its missing rest is reported at column 6.
        EXPECT_EQ(std::string(error.what()).rfind("not JSON: parse error at line 1, column 6", 0),
                  0u)
            << error.what();
    }
    try {
        ParseStoreJson("[1]");
        FAIL();
    } catch (const StoreFormatError& error) {
        EXPECT_STREQ(error.what(), "the text is JSON but not an object");
    }
}

TEST(ParseStoreJson, ALoadedFileIsSavedWithTheSameText) {
    // What the game writes, read back as 64-bit values, must write the same bytes again.
    const std::string text = R"({"total_app_time":0.333333343,"total_played_time":1E-05,)"
                             R"("big":3.40282347E+38,"whole":42.0,"level":4,"s":"\u2028"})";
    // The text covers what could drift: 42.0 must not become 42, nor 4 become 4.0, exponents keep
    // their form, and U+2028 must be escaped again, not written as raw bytes.
    EXPECT_EQ(WriteStoreJson(ParseStoreJson(text)), text);
}

} // namespace
} // namespace pulley
