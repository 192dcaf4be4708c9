/*
 * Routes each log line to the one installed sink and turns colour markup into terminal escapes for
 * the console. The functions in Log pass text to the current sink under a single mutex, and
 * SetSink swaps that sink under the same mutex. On a colour stream, ConsoleLogSink runs the text
 * through RenderColorMarkupAnsi, which splits it into tokens, pairs opening and closing tags, then
 * emits escapes for the pairs. ScopedLogCapture installs a sink that appends to a vector it
 * shares, and its destructor puts the previous sink back.
 */
#include "engine/core/log.h"

#include "engine/core/hex_digit.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace pulley {

namespace {

// The mutex guards both the pointer and the calls made through it. The pointer is never null: it
// starts as a console sink, and SetSink replaces null before swapping.
struct SinkHolder {
    std::mutex mutex;
    std::unique_ptr<LogSink> sink = std::make_unique<ConsoleLogSink>();
};

// The one piece of process-wide state: the whole program shares one log.
SinkHolder& Holder() {
    // Built on first use, so code that logs during static initialisation still finds a ready sink.
    static SinkHolder holder;
    return holder;
}

void WriteLine(LogLevel level, std::string_view text) {
    SinkHolder& holder = Holder();
    // Held through Write, so SetSink cannot take the sink away in the middle of a line.
    std::lock_guard lock(holder.mutex);
    holder.sink->Write(level, text);
}

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kYellow = "\x1b[33m";
constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kOpenPrefix = "<color=#";
constexpr std::string_view kClose = "</color>";

struct Rgb {
    int r;
    int g;
    int b;
};

// Parses "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at the start of `text`; returns the colour and
// the tag length.
std::optional<std::pair<Rgb, std::size_t>> ParseOpenTag(std::string_view text) {
    if (!text.starts_with(kOpenPrefix)) {
        return std::nullopt;
    }
    std::size_t digits = 0;
    while (kOpenPrefix.size() + digits < text.size() &&
           HexDigitValue(text[kOpenPrefix.size() + digits]) >= 0) {
        ++digits;
    }
    const std::size_t end = kOpenPrefix.size() + digits;
    // The bounds test must come before text[end], because the digits may run to the end of the
    // text. For "<color=#FF8000>" the prefix is 8 characters, digits is 6 and end is 14, giving a
    // tag length of 15.
    if ((digits != 6 && digits != 8) || end >= text.size() || text[end] != '>') {
        return std::nullopt;
    }
    // Channel i uses digits 2i and 2i + 1: in FF8000, channel(1) reads "80" and gives 8 * 16 + 0 =
    // 128. With eight digits the last pair is accepted but not read.
    auto channel = [&](std::size_t i) {
        return HexDigitValue(text[kOpenPrefix.size() + 2 * i]) * 16 +
               HexDigitValue(text[kOpenPrefix.size() + 2 * i + 1]);
    };
    return std::pair{Rgb{channel(0), channel(1), channel(2)}, end + 1};
}

// raw is a view into the text given to Tokenize, so that text must outlive the tokens. color has
// meaning only for Open, and matched stays false until MatchPairs finds a partner.
struct Token {
    enum class Kind { Text, Open, Close } kind;
    std::string_view raw;
    Rgb color{};
    bool matched = false;
};

// Joined in order, the raw pieces give back the input exactly, which lets unmatched tags be
// printed as they came. A '<' that starts no tag stays in the surrounding text: "a<b</color>"
// gives Text "a<b", then Close.
std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t textStart = 0;
    auto flushText = [&](std::size_t end) {
        if (end > textStart) {
            tokens.push_back({Token::Kind::Text, text.substr(textStart, end - textStart)});
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (auto open = ParseOpenTag(rest)) {
            flushText(i);
            tokens.push_back({Token::Kind::Open, rest.substr(0, open->second), open->first});
            i += open->second;
            textStart = i;
        } else if (rest.starts_with(kClose)) {
            flushText(i);
            tokens.push_back({Token::Kind::Close, rest.substr(0, kClose.size())});
            i += kClose.size();
            textStart = i;
        } else {
            ++i;
        }
    }
    flushText(text.size());
    return tokens;
}

// Keeps a stack of indices of open tags, so a closing tag pairs with the nearest unpaired opening
// one. With two opening tags and one closing tag, the second opening tag is matched and the first
// stays literal.
void MatchPairs(std::vector<Token>& tokens) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Kind::Open) {
            open.push_back(i);
        } else if (tokens[i].kind == Token::Kind::Close && !open.empty()) {
            tokens[i].matched = true;
            tokens[open.back()].matched = true;
            open.pop_back();
        }
    }
}

std::string ForegroundSgr(Rgb c) {
    return fmt::format("\x1b[38;2;{};{};{}m", c.r, c.g, c.b);
}

bool IsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

class CaptureSink final : public LogSink {
public:
    explicit CaptureSink(std::shared_ptr<std::vector<LogLine>> lines)
        : _lines(std::move(lines)) {}
    void Write(LogLevel level, std::string_view text) override {
        // Copies the text, since the view need not outlive the call.
        _lines->push_back({level, std::string(text)});
    }

private:
    std::shared_ptr<std::vector<LogLine>> _lines;
};

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "Debug";
    case LogLevel::Info:
        return "Info";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    }
    return "Unknown";
}

namespace Log {

void Debug(std::string_view text) {
    WriteLine(LogLevel::Debug, text);
}
void Info(std::string_view text) {
    WriteLine(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    WriteLine(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    WriteLine(LogLevel::Error, text);
}

void Fatal(std::string_view text) {
    {
        // Locks here instead of calling WriteLine so that no other line can come between the write
        // and the flush.
        SinkHolder& holder = Holder();
        std::lock_guard lock(holder.mutex);
        holder.sink->Write(LogLevel::Error, text);
        holder.sink->Flush();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::abort();
}

std::unique_ptr<LogSink> SetSink(std::unique_ptr<LogSink> sink) {
    if (!sink) {
        sink = std::make_unique<ConsoleLogSink>();
    }
    SinkHolder& holder = Holder();
    std::lock_guard lock(holder.mutex);
    // The old sink moves into the parameter and is returned, so its destructor runs in the caller
    // after the lock is released.
    std::swap(holder.sink, sink);
    return sink;
}

} // namespace Log

std::string RenderColorMarkupAnsi(std::string_view text, std::string_view outerSgr) {
    std::vector<Token> tokens = Tokenize(text);
    MatchPairs(tokens);
    std::string out;
    out.reserve(text.size() + 16);
    std::vector<Rgb> active;
    for (const Token& token : tokens) {
        if (!token.matched) {
            out += token.raw;
        } else if (token.kind == Token::Kind::Open) {
            active.push_back(token.color);
            out += ForegroundSgr(token.color);
        } else {
            // The stack cannot be empty here: MatchPairs marks a closing tag only together with an
            // earlier opening one.
            active.pop_back();
            // A reset first so the outer colour (or plain text) is exactly what follows.
            out += kReset;
            // With yellow as outerSgr, "<color=#FF0000>a</color>b" becomes ESC[38;2;255;0;0m, a,
            // ESC[0m, ESC[33m, b.
            out += active.empty() ? std::string(outerSgr) : ForegroundSgr(active.back());
        }
    }
    return out;
}

ConsoleLogSink::ConsoleLogSink()
    : ConsoleLogSink(stdout, stderr, ColorMode::Auto) {}

// Each stream is tested separately and only once, so redirecting one of them leaves colour on the
// other.
ConsoleLogSink::ConsoleLogSink(std::FILE* out, std::FILE* err, ColorMode mode)
    : _out(out)
    , _err(err)
    , _colorOut(mode == ColorMode::Always || (mode == ColorMode::Auto && IsTerminal(out)))
    , _colorErr(mode == ColorMode::Always || (mode == ColorMode::Auto && IsTerminal(err))) {}

void ConsoleLogSink::Write(LogLevel level, std::string_view text) {
    const bool toErr = level == LogLevel::Warning || level == LogLevel::Error;
    std::FILE* stream = toErr ? _err : _out;
    std::string line;
    if (toErr ? _colorErr : _colorOut) {
        const std::string_view outer = level == LogLevel::Warning ? kYellow
                                       : level == LogLevel::Error ? kRed
                                                                  : std::string_view{};
        line = std::string(outer) + RenderColorMarkupAnsi(text, outer);
        // Markup pairs reset themselves; only the line colour of a warning or error is still on.
        if (!outer.empty()) {
            line += kReset;
        }
    } else {
        line = std::string(text);
    }
    line += '\n';
    if (toErr) {
        // Keeps the order of lines when both streams end up in the same file or terminal.
        std::fflush(_out);
    }
    // The whole line, newline included, goes out in one call. It may stay in the stream's buffer
    // until a later flush.
    std::fwrite(line.data(), 1, line.size(), stream);
}

void ConsoleLogSink::Flush() {
    std::fflush(_out);
    std::fflush(_err);
}

// _lines is declared before _previous and so is initialised first, which the capture sink needs
// because it takes a copy of that pointer.
ScopedLogCapture::ScopedLogCapture()
    : _lines(std::make_shared<std::vector<LogLine>>())
    , _previous(Log::SetSink(std::make_unique<CaptureSink>(_lines))) {}

ScopedLogCapture::~ScopedLogCapture() {
    // The returned capture sink is discarded and destroyed here, while the vector lives on until
    // _lines is released.
    Log::SetSink(std::move(_previous));
}

bool ScopedLogCapture::Contains(LogLevel level, std::string_view substring) const {
    return std::any_of(_lines->begin(), _lines->end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(substring) != std::string::npos;
    });
}

std::size_t ScopedLogCapture::Count(LogLevel level) const {
    return static_cast<std::size_t>(std::count_if(
        _lines->begin(), _lines->end(), [&](const LogLine& line) { return line.level == level; }));
}

} // namespace pulley
