/*
 * Checks the exact text and level that Logger::Log hands to the engine log, which a
 * ScopedLogCapture collects for each test. A message first passes a null check, then the tag
 * filter, and is then formatted with a prefix, an optional tag and, for Verbose lines, a colour.
 * The filter list in LoggerPrefs is static and outlives a fixture, so the tests share it and the
 * fixture has to empty it after each one.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "template/progress/logger.h"
#include "template/progress/logger_prefs.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using pulley::LogLevel;
using pulley::LogLine;

struct LoggerTest : ::testing::Test {
    pulley::ScopedLogCapture log;
    // An empty list shows every tag, so clearing it keeps one test's filter from hiding the lines
    // of the next.
    void TearDown() override { LoggerPrefs::LogTagsToDisplay.clear(); }

    static LoggerSettings Session() {
        return LoggerSettings("Session", LoggerSettings::ColorFromBytes(40, 203, 41, 255));
    }
};

// Verbose arrives at the engine's Info level. The bytes 40, 203, 41, 255 become the hex pairs 28,
// CB, 29, FF.
TEST_F(LoggerTest, WritesTaggedColouredInformationLines) {
    // The session start's line: the colour text, the prefix, the tag in brackets, a blank.
    Logger::Log("Session starts pinging", PrototypeTemplate::LogLevel::Verbose, Session());
    EXPECT_EQ(
        log.Lines(),
        (std::vector<LogLine>{
            {LogLevel::Info, "<color=#28CB29FF>[TALVO][Session] Session starts pinging</color>"}}));
}

// Without settings the colour falls back to white, FFFFFFFF, and the tag's brackets are left out.
// The number 42 shows that a message need not be text.
TEST_F(LoggerTest, AnUntaggedLineHasNoEmptyBrackets) {
    Logger::Log("hello", PrototypeTemplate::LogLevel::Verbose);
    Logger::Log(42, PrototypeTemplate::LogLevel::Warning);
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               {LogLevel::Info, "<color=#FFFFFFFF>[TALVO] hello</color>"},
                               {LogLevel::Warning, "[TALVO] 42"},
                           }));
}

TEST_F(LoggerTest, WarningsAndErrorsCarryNoColour) {
    Logger::Log("careful", PrototypeTemplate::LogLevel::Warning, Session());
    Logger::Log("broken", PrototypeTemplate::LogLevel::Error, Session());
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               {LogLevel::Warning, "[TALVO][Session] careful"},
                               {LogLevel::Error, "[TALVO][Session] broken"},
                           }));
}

// The casts give values with no enumerator, one above and one below the range. Both the tagged and
// the untagged call must return quietly instead of falling through to some default level.
TEST_F(LoggerTest, ALevelOutsideTheEnumerationWritesNothing) {
    EXPECT_NO_THROW(Logger::Log("x", static_cast<PrototypeTemplate::LogLevel>(7), Session()));
    EXPECT_NO_THROW(Logger::Log("x", static_cast<PrototypeTemplate::LogLevel>(-1)));
    EXPECT_TRUE(log.Lines().empty());
}

// An empty list means no filter. In a filled list a line needs an exact match, and an untagged
// line counts as having the empty tag: {"Session"} hides it, {"Session", ""} shows it.
TEST_F(LoggerTest, FiltersByTheTagList) {
    const struct {
        std::vector<std::string> tags;
        bool sessionShown;
        bool untaggedShown;
    } cases[] = {
        {{}, true, true},
        {{"Session"}, true, false},
        {{"DataManager"}, false, false},
        {{"Session", ""}, true, true},
        {{"session"}, false, false}, // exact, case-sensitive
    };
    for (const auto& c : cases) {
        LoggerPrefs::LogTagsToDisplay = c.tags;
        log.Clear();
        Logger::Log("a", PrototypeTemplate::LogLevel::Error, Session());
        EXPECT_EQ(log.Count(LogLevel::Error), c.sessionShown ? 1u : 0u);
        Logger::Log("b", PrototypeTemplate::LogLevel::Error);
        // The count runs on from the first call, as Clear is called once per case. With
        // {"Session"} it is 1 after the tagged line and still 1 + 0 = 1 after the untagged one.
        EXPECT_EQ(log.Count(LogLevel::Error),
                  (c.sessionShown ? 1u : 0u) + (c.untaggedShown ? 1u : 0u));
    }
}

// The list would hide the Session tag, so an exception here proves that the null check runs before
// the filter.
TEST_F(LoggerTest, ANullMessageFailsEvenWhenItsTagIsFilteredOut) {
    LoggerPrefs::LogTagsToDisplay = {"Other"};
    const char* nothing = nullptr;
    try {
        Logger::Log(nothing, PrototypeTemplate::LogLevel::Verbose, Session());
        FAIL();
    } catch (const Kit::BaseKit::Utils::NullArgumentError& error) {
        EXPECT_STREQ(error.what(), "Object is null");
    }
    // A bare nullptr has a different type from the char pointer above, so it may take another
    // overload; it must fail in the same way.
    EXPECT_THROW(Logger::Log(nullptr, PrototypeTemplate::LogLevel::Error),
                 Kit::BaseKit::Utils::NullArgumentError);
}

// Each channel is clamped, scaled to 0..255 and written as two upper-case hex digits. In the
// fourth case 2.0 is cut to FF and -1.0 to 00.
TEST_F(LoggerTest, ColourTextRoundsAndClampsEachChannel) {
    const struct {
        pulley::Color color;
        const char* text;
    } cases[] = {
        {LoggerSettings::ColorFromBytes(24, 230, 241, 255), "18E6F1FF"}, // the data store's
        {LoggerSettings::ColorFromBytes(255, 147, 55, 255), "FF9337FF"}, // the coordinator's
        {LoggerSettings::ColorFromBytes(0, 1, 254, 128), "0001FE80"},
        {pulley::Color(2.0f, -1.0f, 0.5f, 1.0f), "FF0080FF"}, // 127.5 rounds to 128 = 0x80
        // In float, 0.1f * 255 and 0.3f * 255 round to exactly 25.5 and 76.5, and 0.2f * 255 to 51:
        // the ties go to the even byte, 26 and 76.
        {pulley::Color(0.1f, 0.2f, 0.3f, 0.0f), "1A334C00"},
    };
    for (const auto& c : cases) {
        log.Clear();
        Logger::Log("x", PrototypeTemplate::LogLevel::Verbose, LoggerSettings("T", c.color));
        // An assertion that stops the test, because indexing an empty list on the next line would
        // be undefined.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, std::string("<color=#") + c.text + ">[TALVO][T] x</color>");
    }
}

TEST(LoggerSettings, IsWhiteByDefault) {
    const LoggerSettings settings("Tag");
    EXPECT_EQ(settings.Tag(), "Tag");
    EXPECT_EQ(settings.Color(), pulley::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace
} // namespace Talvo::PrototypeTemplate
