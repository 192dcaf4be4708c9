// Log: the process-wide log every part of the program writes to.
//
// Lines go to one sink at a time (the console by default). Tests swap the sink for a
// ScopedLogCapture to check and silence the lines they expect. Writing is serialised by a mutex,
// so a sink never sees two lines at once and needs no locking of its own.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

enum class LogLevel { Debug, Info, Warning, Error };

/// "Debug", "Info", "Warning" or "Error".
std::string_view LogLevelName(LogLevel level);

/// Receives every log line. Write and Flush are called with the log mutex held: a sink must not
/// log from inside them (that would deadlock).
class LogSink {
public:
    virtual ~LogSink() = default;
    /// One line of text, without a trailing newline.
    virtual void Write(LogLevel level, std::string_view text) = 0;
    /// Pushes buffered lines to their destination; called before the program aborts.
    virtual void Flush() {}
};

namespace Log {
/// The plain debug log.
void Debug(std::string_view text);
/// The information log; on a terminal, `<color=#RRGGBB[AA]>...</color>` markup shows as colour.
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
/// Writes `text` as an Error line, flushes the sink and the standard streams, then std::abort().
[[noreturn]] void Fatal(std::string_view text);
/// Installs `sink` and returns the previous one; nullptr installs a fresh ConsoleLogSink.
std::unique_ptr<LogSink> SetSink(std::unique_ptr<LogSink> sink);
} // namespace Log

/// Turns colour markup into 24-bit ANSI colour: `<color=#RRGGBBAA>` (or `#RRGGBB`, hex in either
/// case, alpha ignored) becomes ESC[38;2;R;G;Bm and `</color>` restores the enclosing colour, or
/// ESC[0m followed by `outerSgr` at the outermost level. Only matched pairs are converted; a tag
/// that is malformed or has no partner stays as plain text. `outerSgr` is the escape sequence
/// that colours the line outside any markup ("" for none).
std::string RenderColorMarkupAnsi(std::string_view text, std::string_view outerSgr = {});

/// Writes Debug and Info lines to `out`, Warning and Error lines to `err`, each with a newline.
/// On a colour stream, markup is rendered (see RenderColorMarkupAnsi) and warnings and errors are
/// yellow and red; on any other stream the text is written exactly as given, markup included.
class ConsoleLogSink : public LogSink {
public:
    enum class ColorMode {
        Auto,   // colour on a stream that is a terminal (isatty)
        Always, // colour on both streams
        Never,  // plain text on both streams
    };

    /// stdout and stderr, colour where they are terminals.
    ConsoleLogSink();
    /// `out` and `err` must stay open for the life of the sink; they are not closed by it.
    ConsoleLogSink(std::FILE* out, std::FILE* err, ColorMode mode);

    void Write(LogLevel level, std::string_view text) override;
    void Flush() override;

private:
    std::FILE* _out;
    std::FILE* _err;
    bool _colorOut;
    bool _colorErr;
};

struct LogLine {
    LogLevel level;
    std::string text;

    friend bool operator==(const LogLine&, const LogLine&) = default;
};

/// While alive, every log line is kept in memory instead of reaching the previous sink, which is
/// reinstalled on destruction. Captures nest; they must be destroyed in reverse order of creation
/// (scopes guarantee it). Read the lines from the thread that logs, or once logging threads have
/// finished.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return *_lines; }
    /// True when a line of `level` contains `substring`.
    bool Contains(LogLevel level, std::string_view substring) const;
    /// Lines of `level` captured so far.
    std::size_t Count(LogLevel level) const;
    void Clear() { _lines->clear(); }

private:
    // Shared with the installed sink so the capture can be read while the sink is installed.
    std::shared_ptr<std::vector<LogLine>> _lines;
    std::unique_ptr<LogSink> _previous;
};

} // namespace pulley
