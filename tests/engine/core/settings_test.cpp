/*
 * Checks how Settings parses a JSON object, answers typed lookups, and words its errors. Most
 * tests build settings from text in memory or from a MemoryFileSystem, then compare the values
 * read or the whole SettingsError message, which ErrorOf extracts. Absent names give a fallback,
 * while present values of the wrong type throw. Messages name the setting and the file but keep
 * the value out, since settings may hold secrets. The last part covers how the path of the
 * settings file is chosen.
 */
#include "engine/core/memory_file_system.h"
#include "engine/core/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pulley {
namespace {

const char* const kSample = R"({
    "AttributionDevKey": "dev-key-123",
    "EventsUrlDevWw": "https://events.example.test/ww",
    "AndroidSdkInt": 30,
    "VolumeScale": 0.75,
    "EnableHaptics": true,
    "Negative": -5
})";

// The message of the SettingsError `call` throws; "" when it throws none.
template <class Call>
std::string ErrorOf(Call call) {
    // Only SettingsError is caught; any other exception type leaves the helper and fails the
    // calling test.
    try {
        call();
    } catch (const SettingsError& error) {
        return error.what();
    }
    return "";
}

TEST(Settings, ReadsEachType) {
    const Settings settings = Settings::FromJsonText(kSample, "/x/s.json");
    EXPECT_EQ(settings.GetString("AttributionDevKey"), "dev-key-123");
    EXPECT_EQ(settings.GetInt("AndroidSdkInt", 0), 30);
    EXPECT_EQ(settings.GetInt("Negative", 0), -5);
    EXPECT_DOUBLE_EQ(settings.GetDouble("VolumeScale", 1.0), 0.75);
    // An integer is accepted where a double is asked for; the reverse is refused, as 1.5 read with
    // GetInt shows further down.
    EXPECT_DOUBLE_EQ(settings.GetDouble("AndroidSdkInt", 0.0), 30.0);
    EXPECT_TRUE(settings.GetBool("EnableHaptics", false));
    EXPECT_TRUE(settings.Has("EventsUrlDevWw"));
    EXPECT_FALSE(settings.Has("eventsurldevww")); // names are case-sensitive
    EXPECT_EQ(settings.SourceName(), "/x/s.json");
}

TEST(Settings, MissingSettingsReadAsTheirFallback) {
    const Settings settings = Settings::FromJsonText("{}", "s.json");
    EXPECT_EQ(settings.GetString("AttributionDevKey"), "");
    EXPECT_EQ(settings.GetInt("AndroidSdkInt", 21), 21);
    EXPECT_DOUBLE_EQ(settings.GetDouble("VolumeScale", 0.5), 0.5);
    // Asking with both fallbacks shows that the caller's value is returned, not a fixed false.
    EXPECT_FALSE(settings.GetBool("EnableHaptics", false));
    EXPECT_TRUE(settings.GetBool("EnableHaptics", true));
}

TEST(Settings, GetStringGivesOtherValuesAsCompactJson) {
    const Settings settings = Settings::FromJsonText(
        R"({"i": 42, "b": false, "d": 1.5, "n": null, "a": [1, 2], "o": {"k": "v"}})", "s.json");
    // A null that is present reads as the text null, unlike an absent name, which reads as an
    // empty string.
    const std::map<std::string, std::string> expected = {{"i", "42"},    {"b", "false"},
                                                         {"d", "1.5"},   {"n", "null"},
                                                         {"a", "[1,2]"}, {"o", R"({"k":"v"})"}};
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(settings.GetString(name), text) << name;
    }
}

TEST(Settings, WrongTypesNameTheSettingAndTheFileButNeverTheValue) {
    // Huge is 2^64 - 1: it fits an unsigned 64-bit integer but exceeds the signed maximum,
    // 9223372036854775807, so it must be refused rather than wrapped to -1. Flag shows that 1 does
    // not count as true.
    const Settings settings = Settings::FromJsonText(
        R"({"AndroidSdkInt": "thirty", "Half": 1.5, "Huge": 18446744073709551615,
            "Flag": 1, "Scale": "big"})",
        "/x/s.json");
    EXPECT_EQ(ErrorOf([&] { settings.GetInt("AndroidSdkInt", 0); }),
              "setting 'AndroidSdkInt' in '/x/s.json' must be an integer, not a string");
    EXPECT_EQ(ErrorOf([&] { settings.GetInt("Half", 0); }),
              "setting 'Half' in '/x/s.json' must be an integer, not a number with a fraction or "
              "an exponent");
    EXPECT_EQ(ErrorOf([&] { settings.GetInt("Huge", 0); }),
              "setting 'Huge' in '/x/s.json' must be an integer within 64-bit range, not a "
              "larger one");
    EXPECT_EQ(ErrorOf([&] { settings.GetBool("Flag", false); }),
              "setting 'Flag' in '/x/s.json' must be true or false, not an integer");
    EXPECT_EQ(ErrorOf([&] { settings.GetDouble("Scale", 0.0); }),
              "setting 'Scale' in '/x/s.json' must be a number, not a string");
}

TEST(Settings, AKeyOrTokenIsInNoMessage) {
    // Settings hold keys and tokens: whatever is wrong, an error names the setting and the place,
    // never the value nor an excerpt of the file.
    const std::string secret = "sk_live_51Hx9";
    const struct {
        std::string text;
        const char* why;
        std::string expectedTail; // after "settings file 's.json' is not valid JSON: "
    } cases[] = {
        {R"({"AttributionDevKey": )" + secret + "}", "a key left unquoted",
         "parse error at line 1, column 23: syntax error while parsing value - invalid literal, "
         "in the value of 'AttributionDevKey'"},
        {R"({"AndroidSdkInt": 30, "AttributionDevKey": ")" + secret, "a key cut short",
         "parse error at line 1, column 58: syntax error while parsing value - invalid string: "
         "missing closing quote, in the value of 'AttributionDevKey'"},
        {R"({"AndroidSdkInt": 30, ")" + secret + R"("})", "a token put where a name belongs",
         "parse error at line 1, column 38: syntax error while parsing object separator - "
         "unexpected '}'; expected ':', after the member 'AndroidSdkInt'"},
        {R"({"XAppKey": "x" ")" + secret + R"("})", "a comma missing",
         "parse error at line 1, column 31: syntax error while parsing object - unexpected "
         "string literal; expected '}', after the member 'XAppKey'"},
        {R"({"Token": 1)" + std::string(400, '0') + "e999}", "a number beyond any range",
         "a number is beyond the range of a JSON number, in the value of 'Token'"},
    };
    for (const auto& c : cases) {
        const std::string message = ErrorOf([&] { Settings::FromJsonText(c.text, "s.json"); });
        EXPECT_EQ(message, "settings file 's.json' is not valid JSON: " + c.expectedTail) << c.why;
        // These two checks still guard the secret if someone later rewords the expected tails: the
        // first looks for the token itself, the second for the parser phrase that introduces an
        // excerpt.
        EXPECT_EQ(message.find("sk_live"), std::string::npos) << c.why;
        EXPECT_EQ(message.find("last read"), std::string::npos) << c.why;
    }

    // Settings made by Empty have no source name, so the message leaves out the part that names a
    // file.
    Settings settings = Settings::Empty();
    settings.Set("AttributionDevKey", secret);
    EXPECT_EQ(ErrorOf([&] { settings.GetInt("AttributionDevKey", 0); }),
              "setting 'AttributionDevKey' must be an integer, not a string");
}

TEST(Settings, ANameFromTheFileStaysOneShortLine) {
    Settings settings = Settings::Empty();
    settings.Set(std::string("A\nB") + std::string(100, 'x'), "v");
    // The newline becomes a question mark and the name is cut to 60 characters, A?B plus 57 of the
    // 100 x's, followed by three dots. This keeps a hostile or broken name from splitting or
    // flooding a log line.
    EXPECT_EQ(ErrorOf([&] { settings.GetInt(std::string("A\nB") + std::string(100, 'x'), 0); }),
              "setting 'A?B" + std::string(57, 'x') + "...' must be an integer, not a string");
}

// One way of loading /x/s.json that must fail, with the complete message expected.
struct LoadCase {
    const char* name;
    std::optional<std::string> content; // nullopt: no file
    std::string expected;
};

TEST(Settings, LoadFileFailuresAreOneClearLine) {
    const std::vector<LoadCase> cases = {
        {"missing", std::nullopt,
         "settings file '/x/s.json' cannot be read: No such file or directory"},
        {"array", "[1, 2]", "settings file '/x/s.json' must hold a JSON object, not array"},
        {"string", "\"text\"", "settings file '/x/s.json' must hold a JSON object, not string"},
    };
    for (const LoadCase& c : cases) {
        // A new file system for each case, so the missing case cannot find a file written by
        // another. The directory exists in each of them, so only the file itself is absent.
        MemoryFileSystem fs;
        fs.CreateDirectories("/x");
        if (c.content) {
            auto stream = fs.OpenForWrite("/x/s.json");
            stream->Write(*c.content);
            stream->Close();
        }
        EXPECT_EQ(ErrorOf([&] { Settings::LoadFile(fs, "/x/s.json"); }), c.expected) << c.name;
    }
}

TEST(Settings, InvalidJsonNamesTheFileAndTheParserReason) {
    // In order: an object left open, an empty text, a misspelt literal, and single quotes, which
    // JSON does not allow.
    for (const char* text : {"{\"a\": 1,\n", "", "{\"a\": tru}", "{'a': 1}"}) {
        const std::string message = ErrorOf([&] { Settings::FromJsonText(text, "/x/s.json"); });
        const std::string prefix = "settings file '/x/s.json' is not valid JSON: ";
        ASSERT_TRUE(message.starts_with(prefix)) << message;
        // Something must follow the prefix, so that the parser's reason is not lost along with the
        // [json.exception tag that is stripped from it.
        EXPECT_GT(message.size(), prefix.size()) << text;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
    }
    // The parser's position of the error survives: line 2 is where the object ends unfinished.
    EXPECT_NE(ErrorOf([] { Settings::FromJsonText("{\"a\": 1,\n", "s"); }).find("line 2"),
              std::string::npos);
}

TEST(Settings, LoadFileReadsAFile) {
    MemoryFileSystem fs;
    auto stream = fs.OpenForWrite("/s.json");
    stream->Write(kSample);
    stream->Close();
    const Settings settings = Settings::LoadFile(fs, "/s.json");
    EXPECT_EQ(settings.GetInt("AndroidSdkInt", 0), 30);
}

TEST(Settings, SetAddsAndReplaces) {
    Settings settings = Settings::FromJsonText(R"({"B": 1, "A": 2})", "s.json");
    // A string literal converts to bool by a standard conversion, which C++ prefers over building
    // a std::string. Set therefore needs an overload that takes the literal as text; without one
    // this line would store true.
    settings.Set("C", "text");
    settings.Set("D", 7);
    settings.Set("E", 2.5);
    settings.Set("F", true);
    settings.Set("A", std::int64_t{9});
    EXPECT_EQ(settings.GetString("C"), "text"); // a string, not converted to bool
    EXPECT_EQ(settings.GetInt("D", 0), 7);
    EXPECT_DOUBLE_EQ(settings.GetDouble("E", 0.0), 2.5);
    EXPECT_TRUE(settings.GetBool("F", false));
    EXPECT_EQ(settings.GetInt("A", 0), 9);
    // Names come in insertion order, not sorted: B stays before A as in the text, and replacing A
    // leaves it in its old place.
    const std::vector<std::string> expected = {"B", "A", "C", "D", "E", "F"};
    EXPECT_EQ(settings.Names(), expected);
}

TEST(Settings, EmptyHasNothing) {
    const Settings settings = Settings::Empty();
    EXPECT_TRUE(settings.Names().empty());
    EXPECT_FALSE(settings.Has("AttributionDevKey"));
    EXPECT_EQ(settings.SourceName(), "");
}

// The flag and the environment value given to ChoosePath, where nullopt means not given, and the
// path it should return.
struct ChooseCase {
    const char* name;
    std::optional<std::string> flag;
    std::optional<std::string> environment;
    std::optional<std::filesystem::path> expected;
};

TEST(Settings, ChoosePathPrefersTheFlagThenTheEnvironment) {
    const std::vector<ChooseCase> cases = {
        {"flag", "/flag.json", "/env.json", "/flag.json"},
        {"environment", std::nullopt, "/env.json", "/env.json"},
        {"empty environment", std::nullopt, "", std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const ChooseCase& c : cases) {
        const auto getEnv = [&](const char* name) -> std::optional<std::string> {
            // Answers for this one variable only, so a lookup under another name would find
            // nothing and fail the environment case.
            return std::string_view(name) == "SKYQUEUE_SETTINGS" ? c.environment : std::nullopt;
        };
        EXPECT_EQ(Settings::ChoosePath(c.flag, getEnv), c.expected) << c.name;
    }
    // An empty flag is an error, unlike an empty variable: the caller asked for a file explicitly,
    // so it is not silently ignored.
    EXPECT_THROW(Settings::ChoosePath(std::string(),
                                      [](const char*) { return std::optional<std::string>(); }),
                 SettingsError);
}

} // namespace
} // namespace pulley

namespace pulley {
namespace {

// A number beyond the double range is not a parse error to the JSON reader but an overflow; it
// must still come out as the one clear settings error, never an escaped exception.
TEST(Settings, ANumberTooLargeForADoubleIsAClearError) {
    // 1e999 is far above the largest double, about 1.8e308. Only SettingsError is caught, so an
    // overflow exception from the JSON reader would fail the test.
    try {
        (void)Settings::FromJsonText(R"({"AndroidSdkInt": 1e999})", "/x/s.json");
        FAIL() << "expected a SettingsError";
    } catch (const SettingsError& error) {
        // Only the file name is checked here; the exact wording for such a number is fixed in
        // AKeyOrTokenIsInNoMessage.
        EXPECT_NE(std::string(error.what()).find("/x/s.json"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace pulley
