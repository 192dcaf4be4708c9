/*
 * Checks logging from colour markup to process abort: turning colour tags into ANSI escapes, the
 * console sink's choice of stream and colour, the one installed sink that Log writes to, and the
 * capture that diverts lines for a scope. Console tests write to temporary files or a
 * pseudo-terminal and read the bytes back. Log tests install a sink that records into a vector.
 * Since the installed sink is shared state, a test that replaces it must put the previous one
 * back, which SinkSwap and ScopedLogCapture do when their scope ends.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pulley {
namespace {

// Everything a FILE* received, read back from the start.
std::string ReadAll(std::FILE* file) {
    // C requires a flush or a reposition between writing to a stream and reading from it.
    // Rewinding also moves to the start, so the whole text is returned and not just what follows
    // the last write.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    // A count of zero ends the loop. The last chunk is usually short, so only the bytes read are
    // appended: 300 bytes arrive as 256 and then 44.
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, file)) {
        text.append(buffer, count);
    }
    return text;
}

// Lets a unique_ptr own a FILE*. A unique_ptr skips its deleter when it holds null, so fclose is
// not called for a stream that failed to open.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Records lines into a vector the test owns.
class RecordingSink : public LogSink {
public:
    explicit RecordingSink(std::vector<LogLine>& lines)
        : _lines(lines) {}
    void Write(LogLevel level, std::string_view text) override {
        // The text is copied because a view does not keep the caller's characters alive after the
        // call.
        _lines.push_back({level, std::string(text)});
    }

private:
    // Not owned. The vector must outlive the sink, which the tests arrange by declaring the vector
    // first.
    std::vector<LogLine>& _lines;
};

// Installs a sink for the test's duration and puts the previous one back.
class SinkSwap {
public:
    explicit SinkSwap(std::unique_ptr<LogSink> sink)
        : _previous(Log::SetSink(std::move(sink))) {}
    // The sink handed back by this call is the test's own. It is dropped at once, before the
    // vector it refers to goes away.
    ~SinkSwap() { Log::SetSink(std::move(_previous)); }

private:
    std::unique_ptr<LogSink> _previous;
};

struct MarkupCase {
    const char* name;
    std::string input;
    std::string expected;
};

// Expected escapes written out by hand: each hex pair converted to decimal, alpha dropped.
TEST(RenderColorMarkupAnsi, ConvertsMatchedTagsAndKeepsEverythingElse) {
    // A reset clears every colour, so closing an inner tag must send the outer colour again: red,
    // blue, reset, red, reset in the nested row. A closing tag pairs with the nearest open one, so
    // in the row with two opens and one close the first open stays as text.
    const std::vector<MarkupCase> cases = {
        {"plain", "no markup here", "no markup here"},
        {"rgba", "<color=#FF8000FF>hot</color>", "\x1b[38;2;255;128;0mhot\x1b[0m"},
        {"rgb mixed case", "<color=#0a0B0c>x</color>", "\x1b[38;2;10;11;12mx\x1b[0m"},
        {"alpha ignored", "<color=#01020300>x</color>", "\x1b[38;2;1;2;3mx\x1b[0m"},
        {"twice mid-line", "a <color=#FF0000>r</color> b <color=#00FF00>g</color> c",
         "a \x1b[38;2;255;0;0mr\x1b[0m b \x1b[38;2;0;255;0mg\x1b[0m c"},
        {"nested restores outer", "<color=#FF0000>r<color=#0000FF>b</color>r</color>",
         "\x1b[38;2;255;0;0mr\x1b[38;2;0;0;255mb\x1b[0m\x1b[38;2;255;0;0mr\x1b[0m"},
        {"four digits", "<color=#FF00>x</color>", "<color=#FF00>x</color>"},
        {"nine digits", "<color=#FF0000FF0>x</color>", "<color=#FF0000FF0>x</color>"},
        {"not hex", "<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
        {"no hash", "<color=FF0000>x</color>", "<color=FF0000>x</color>"},
        {"no closing bracket", "<color=#FF0000 x</color>", "<color=#FF0000 x</color>"},
        {"never closed", "<color=#FF0000>open", "<color=#FF0000>open"},
        {"stray close", "a </color> b", "a </color> b"},
        {"unmatched outer open", "<color=#FF0000><color=#00FF00>x</color>",
         "<color=#FF0000>\x1b[38;2;0;255;0mx\x1b[0m"},
        {"empty", "", ""},
    };
    for (const MarkupCase& c : cases) {
        EXPECT_EQ(RenderColorMarkupAnsi(c.input), c.expected) << c.name;
    }
}

TEST(RenderColorMarkupAnsi, RestoresTheLineColourAfterTheOutermostTag) {
    // The line colour is not sent at the start, where "a" comes out bare. It is only sent again
    // after the reset that ends the tag, so the caller has to have set it already.
    EXPECT_EQ(RenderColorMarkupAnsi("a<color=#FFFFFF>w</color>b", "\x1b[33m"),
              "a\x1b[38;2;255;255;255mw\x1b[0m\x1b[33mb");
}

class ConsoleLogSinkTest : public ::testing::Test {
protected:
    // Two separate files, so a line sent to the wrong stream is noticed. GoogleTest builds a new
    // fixture for each test, so both start empty.
    FilePtr _out{std::tmpfile()};
    FilePtr _err{std::tmpfile()};
};

TEST_F(ConsoleLogSinkTest, WritesEachLevelToItsStreamAsOneLine) {
    ConsoleLogSink sink(_out.get(), _err.get(), ConsoleLogSink::ColorMode::Never);
    sink.Write(LogLevel::Debug, "d");
    sink.Write(LogLevel::Info, "i");
    sink.Write(LogLevel::Warning, "w");
    sink.Write(LogLevel::Error, "e");
    EXPECT_EQ(ReadAll(_out.get()), "d\ni\n");
    EXPECT_EQ(ReadAll(_err.get()), "w\ne\n");
}

TEST_F(ConsoleLogSinkTest, KeepsMarkupVerbatimWithoutColour) {
    // Auto on a regular file is the "not a terminal" case.
    ConsoleLogSink sink(_out.get(), _err.get(), ConsoleLogSink::ColorMode::Auto);
    sink.Write(LogLevel::Info, "score <color=#FFCC00FF>100</color>");
    sink.Write(LogLevel::Warning, "<color=#FF0000>w</color>");
    EXPECT_EQ(ReadAll(_out.get()), "score <color=#FFCC00FF>100</color>\n");
    EXPECT_EQ(ReadAll(_err.get()), "<color=#FF0000>w</color>\n");
}

TEST_F(ConsoleLogSinkTest, RendersMarkupAndColoursWarningsWhenColourIsOn) {
    // Colour is forced on because these streams are files, for which Auto would choose plain text.
    ConsoleLogSink sink(_out.get(), _err.get(), ConsoleLogSink::ColorMode::Always);
    sink.Write(LogLevel::Info, "score <color=#FFCC00FF>100</color>");
    sink.Write(LogLevel::Info, "plain");
    sink.Write(LogLevel::Warning, "careful");
    sink.Write(LogLevel::Error, "a<color=#0000FF>b</color>c");
    // FF=255, CC=204; yellow is SGR 33, red 31.
    EXPECT_EQ(ReadAll(_out.get()), "score \x1b[38;2;255;204;0m100\x1b[0m\nplain\n");
    // The warning is wrapped in yellow and a reset. In the error line the reset after "b" also
    // ends the red, so red must be sent again before "c".
    EXPECT_EQ(ReadAll(_err.get()), "\x1b[33mcareful\x1b[0m\n"
                                   "\x1b[31ma\x1b[38;2;0;0;255mb\x1b[0m\x1b[31mc\x1b[0m\n");
}

// A pseudo-terminal is a real isatty() stream, so Auto must choose colour on it.
TEST_F(ConsoleLogSinkTest, AutoColoursATerminal) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The slave side can be opened only after grantpt and unlockpt succeed. A system without
    // pseudo-terminals skips the test and does not fail it.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo-terminals here";
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw); // no "\n" to "\r\n" translation
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
    // The FILE* takes over the slave descriptor and closes it, while the master is closed by hand
    // at the end. The slave stays open during the reads below, since on Linux reading the master
    // can fail once the last slave descriptor is gone.
    FilePtr terminal(::fdopen(slave, "w"));
    {
        ConsoleLogSink sink(terminal.get(), _err.get(), ConsoleLogSink::ColorMode::Auto);
        sink.Write(LogLevel::Info, "<color=#102030>x</color>");
        sink.Write(LogLevel::Warning, "<color=#102030>x</color>");
        // Without a flush the line could still sit in the stream's buffer, and the poll below
        // would wait for bytes that never come.
        sink.Flush();
    }
    const std::string expected = "\x1b[38;2;16;32;48mx\x1b[0m\n"; // 0x10=16, 0x20=32, 0x30=48
    std::string received;
    // One read may return only part of the line, so the pieces are collected until the expected
    // length is reached.
    while (received.size() < expected.size()) {
        pollfd ready{master, POLLIN, 0};
        // A guard against hanging, not a timing assumption: the bytes are already written.
        ASSERT_EQ(::poll(&ready, 1, 10000), 1);
        char buffer[128];
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        ASSERT_GT(count, 0);
        received.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_EQ(received, expected);
    // The other stream is a file, so it stays plain.
    EXPECT_EQ(ReadAll(_err.get()), "<color=#102030>x</color>\n");
    ::close(master);
}

TEST(Log, SendsEachLevelToTheInstalledSink) {
    std::vector<LogLine> lines;
    SinkSwap swap(std::make_unique<RecordingSink>(lines));
    Log::Debug("one");
    Log::Info("two");
    Log::Warning("three");
    Log::Error("four");
    const std::vector<LogLine> expected = {{LogLevel::Debug, "one"},
                                           {LogLevel::Info, "two"},
                                           {LogLevel::Warning, "three"},
                                           {LogLevel::Error, "four"}};
    EXPECT_EQ(lines, expected);
}

TEST(Log, SetSinkReturnsThePreviousSinkAndNullRestoresTheConsole) {
    std::vector<LogLine> first;
    std::vector<LogLine> second;
    auto firstSink = std::make_unique<RecordingSink>(first);
    // The address is noted before the move, because the unique_ptr is null afterwards.
    LogSink* firstAddress = firstSink.get();
    auto secondSink = std::make_unique<RecordingSink>(second);
    LogSink* secondAddress = secondSink.get();

    // Kept until the end of the test, where it is installed again.
    std::unique_ptr<LogSink> original = Log::SetSink(std::move(firstSink));
    EXPECT_NE(original, nullptr);
    std::unique_ptr<LogSink> previous = Log::SetSink(std::move(secondSink));
    EXPECT_EQ(previous.get(), firstAddress);
    Log::Info("to second");
    // Null does not leave Log without a sink: a console sink takes its place, as the cast further
    // down shows.
    previous = Log::SetSink(nullptr);
    EXPECT_EQ(previous.get(), secondAddress);
    // Putting the original back is also what hands out the sink that null installed, so its type
    // can be checked.
    std::unique_ptr<LogSink> console = Log::SetSink(std::move(original));
    EXPECT_NE(dynamic_cast<ConsoleLogSink*>(console.get()), nullptr);

    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "to second");
}

TEST(ScopedLogCapture, KeepsLinesAwayFromThePreviousSink) {
    std::vector<LogLine> outside;
    // This recorder stands in for the previous sink, so any line that leaks out of the capture
    // would show up in its vector.
    SinkSwap swap(std::make_unique<RecordingSink>(outside));
    {
        ScopedLogCapture capture;
        Log::Error("cannot load save: disk on fire");
        Log::Error("second error");
        Log::Warning("a warning");
        // A match needs both the level and a part of the text, so the same words under Warning are
        // not found.
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "disk on fire"));
        EXPECT_FALSE(capture.Contains(LogLevel::Warning, "disk on fire"));
        EXPECT_FALSE(capture.Contains(LogLevel::Error, "flood"));
        EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(capture.Count(LogLevel::Info), 0u);
        ASSERT_EQ(capture.Lines().size(), 3u);
        EXPECT_EQ(capture.Lines()[2], (LogLine{LogLevel::Warning, "a warning"}));
        capture.Clear();
        EXPECT_TRUE(capture.Lines().empty());
    }
    Log::Info("after");
    // Exactly one line proves two things: the three captured lines did not leak out, and the end
    // of the capture put the recorder back.
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].text, "after");
}

TEST(ScopedLogCapture, Nests) {
    ScopedLogCapture outer;
    Log::Info("a");
    {
        ScopedLogCapture inner;
        Log::Info("b");
        EXPECT_EQ(inner.Count(LogLevel::Info), 1u);
    }
    Log::Info("c");
    // The line "b" went to the inner capture alone, and the outer one resumed when the inner scope
    // ended.
    ASSERT_EQ(outer.Lines().size(), 2u);
    EXPECT_EQ(outer.Lines()[0].text, "a");
    EXPECT_EQ(outer.Lines()[1].text, "c");
}

TEST(ScopedLogCapture, TakesLinesFromManyThreads) {
    ScopedLogCapture capture;
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kLinesEach; ++i) {
                Log::Debug("tick");
            }
        });
    }
    // Joining first means that all 4 * 500 = 2000 lines are in before the count, and that no
    // thread logs once the capture is gone.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.Count(LogLevel::Debug), static_cast<std::size_t>(kThreads * kLinesEach));
}

TEST(LogDeathTest, FatalWritesAnErrorLineAndAborts) {
    // This style runs the test binary again for the child process instead of relying on a bare
    // fork, which is unreliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The console sink puts errors on stderr, which the death test matches.
    EXPECT_DEATH(Log::Fatal("the save folder vanished"), "the save folder vanished");
}

} // namespace
} // namespace pulley
