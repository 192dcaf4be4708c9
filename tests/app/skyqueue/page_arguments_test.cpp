/*
 * Checks how a web page's query string becomes command-line arguments, and that those arguments
 * then mean what they mean on a real command line. ArgumentsFromQuery splits and decodes the text,
 * sorting it into arguments, a settings address and ignored pieces. Parse hands the arguments to
 * ParseOptions, which alone judges the values. The tests therefore look at the split result, the
 * parsed options, or both.
 */
#include "app/skyqueue/options.h"
#include "app/skyqueue/page_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skyqueue {
namespace {

/// The options a query stands for, parsed as the page parses them.
std::optional<Options> Parse(const PageArguments& page) {
    // The parser expects the program name first, as main receives it.
    std::vector<const char*> argv = {"skyqueue"};
    for (const std::string& argument : page.arguments) {
        // These pointers borrow the strings of page, which must stay alive and unchanged until
        // ParseOptions returns.
        argv.push_back(argument.c_str());
    }
    int exitCode = 0;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto options = ParseOptions(static_cast<int>(argv.size()), argv.data(), exitCode);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    return options;
}

TEST(ArgumentsFromQuery, GivesTheCommandLinesMeanings) {
    const PageArguments page = ArgumentsFromQuery(
        "?autoplay=1&levels=3&seed=7&skill=0.5&fixed-dt=0.05&level=4&offline=1&multisamples=0");
    EXPECT_EQ(page.arguments,
              (std::vector<std::string>{"--autoplay=1", "--levels=3", "--seed=7", "--skill=0.5",
                                        "--fixed-dt=0.05", "--level=4", "--offline=1",
                                        "--multisamples=0"}));
    EXPECT_TRUE(page.fixedDelta);
    EXPECT_TRUE(page.ignored.empty());
    const auto options = Parse(page);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->autoplay);
    EXPECT_EQ(options->levels, 3);
    EXPECT_EQ(options->seed, 7u);
    EXPECT_DOUBLE_EQ(options->skill, 0.5);
    EXPECT_DOUBLE_EQ(options->fixedDeltaSeconds, 0.05);
    EXPECT_EQ(options->startLevel, 4);
    EXPECT_TRUE(options->offline);
    EXPECT_EQ(options->multisamples, 0);
}

TEST(ArgumentsFromQuery, FlagsTakeNoValueOrAYesOrNo) {
    const struct {
        const char* query;
        bool autoplay;
    } cases[] = {{"autoplay", true},    {"autoplay=1", true},      {"autoplay=true", true},
                 {"autoplay=0", false}, {"autoplay=false", false}, {"", false}};
    // The empty query yields no argument at all, so autoplay keeps its default of false.
    for (const auto& c : cases) {
        const auto options = Parse(ArgumentsFromQuery(c.query));
        ASSERT_TRUE(options) << c.query;
        EXPECT_EQ(options->autoplay, c.autoplay) << c.query;
    }
}

TEST(ArgumentsFromQuery, LeavesBadValuesToTheParser) {
    // The names are known but the values are missing, malformed or out of range. The refusal has
    // to come out of ParseOptions as an empty result.
    for (const char* query : {"levels=0", "levels=", "levels", "skill=2", "fixed-dt=fast",
                              "autoplay=maybe", "seed=-1", "level=0"}) {
        EXPECT_FALSE(Parse(ArgumentsFromQuery(query))) << query;
    }
}

TEST(ArgumentsFromQuery, KeepsTheSettingsAddressAndIgnoresTheRest) {
    // The settings value is decoded (%2F to a slash, + to a space) and kept apart from the
    // arguments. The empty piece between the two ampersands vanishes without being listed as
    // ignored, while "=x", which has a value but no name, is listed.
    const PageArguments page =
        ArgumentsFromQuery("utm_source=mail&settings=conf%2Fdev+1.json&&headless=1&=x");
    EXPECT_EQ(page.settingsUrl, "conf/dev 1.json");
    EXPECT_EQ(page.ignored, (std::vector<std::string>{"utm_source=mail", "headless=1", "=x"}))
        << "only the page's parameters become options: no --headless, no --data-dir";
    EXPECT_TRUE(page.arguments.empty());
    EXPECT_FALSE(page.fixedDelta);
}

TEST(DecodeQueryText, DecodesPercentEscapesAndPlus) {
    EXPECT_EQ(DecodeQueryText("a+b%20c%2Fd"), "a b c/d");
    // Each escape gives one byte, so three of them build a single UTF-8 character.
    EXPECT_EQ(DecodeQueryText("%e2%9c%93"), "\xE2\x9C\x93");
    EXPECT_EQ(DecodeQueryText("100%"), "100%") << "a lone % stays";
    // Bad hex digits and an escape cut off by the end of the text are both copied through
    // unchanged.
    EXPECT_EQ(DecodeQueryText("%zz%4"), "%zz%4");
}

} // namespace
} // namespace skyqueue
