#include "engine/core/json_writer.h"

#include "engine/core/utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace pulley {

namespace {

// The exact decimal expansion of a finite, non-zero magnitude: digits without leading zeros and
// the decimal exponent of the first one (value = 0.d1d2d3... * 10^(exponent + 1)).
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal ExactDecimal(double magnitude) {
    // Every double is a dyadic rational whose decimal expansion ends; 770 significant digits cover
    // the longest (the smallest subnormal), so to_chars prints it exactly and no rounding occurs.
    std::array<char, 800> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, 770);
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    Decimal decimal;
    decimal.digits.reserve(e);
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            decimal.digits.push_back(text[i]);
        }
    }
    while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
    }
    std::size_t exponentStart = e + 1;
    if (text[exponentStart] == '+') {
        ++exponentStart; // from_chars takes a minus sign only
    }
    std::from_chars(text.data() + exponentStart, text.data() + text.size(), decimal.exponent);
    return decimal;
}

// Rounds to `precision` significant digits, a tie going away from zero: since the expansion is
// exact, "the next digit is 5 or more" is exactly "at or past the half-way point".
Decimal RoundToDigits(const Decimal& exact, int precision) {
    Decimal rounded = exact;
    const auto keep = static_cast<std::size_t>(precision);
    if (rounded.digits.size() > keep) {
        const bool up = rounded.digits[keep] >= '5';
        rounded.digits.resize(keep);
        if (up) {
            std::size_t i = keep;
            while (i > 0 && rounded.digits[i - 1] == '9') {
                rounded.digits[--i] = '0';
            }
            if (i == 0) {
                rounded.digits.insert(rounded.digits.begin(), '1');
                rounded.digits.pop_back();
                ++rounded.exponent;
            } else {
                ++rounded.digits[i - 1];
            }
        }
    }
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') {
        rounded.digits.pop_back();
    }
    return rounded;
}

// General notation for `precision` significant digits (the rounded digits may be fewer).
std::string GeneralText(bool negative, const Decimal& d, int precision) {
    std::string text = negative ? "-" : "";
    if (d.exponent <= -5 || d.exponent >= precision) {
        text += d.digits[0];
        if (d.digits.size() > 1) {
            text += '.';
            text.append(d.digits, 1);
        }
        text += 'E';
        text += d.exponent < 0 ? '-' : '+';
        const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
        if (magnitude < 10) {
            text += '0';
        }
        text += std::to_string(magnitude);
    } else if (d.exponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(d.exponent) + 1;
        if (d.digits.size() <= integerDigits) {
            text += d.digits;
            text.append(integerDigits - d.digits.size(), '0');
        } else {
            text.append(d.digits, 0, integerDigits);
            text += '.';
            text.append(d.digits, integerDigits);
        }
    } else {
        text += "0.";
        text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        text += d.digits;
    }
    return text;
}

template <class F>
bool ReadsBackAs(const std::string& text, F expected) {
    F parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return result.ec == std::errc() && parsed == expected;
}

template <class F>
std::string FormatFloat(F value, int shortPrecision, int longPrecision) {
    if (!std::isfinite(value)) {
        throw JsonWriteError("JSON cannot hold the number " + std::to_string(value));
    }
    std::string text;
    if (value == 0) {
        text = "0"; // negative zero too: a sign on zero means nothing to a reader of the file
    } else {
        const Decimal exact = ExactDecimal(std::fabs(static_cast<double>(value)));
        const bool negative = std::signbit(value);
        text = GeneralText(negative, RoundToDigits(exact, shortPrecision), shortPrecision);
        if (!ReadsBackAs(text, value)) {
            text = GeneralText(negative, RoundToDigits(exact, longPrecision), longPrecision);
        }
    }
    if (text.find_first_of(".E") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// How each byte of a string is written: as it is, as a backslash and a letter, as \u00XX, or as
// the first byte of a multi-byte UTF-8 sequence.
enum EscapeClass : std::uint8_t { kAsIs, kShort, kUnicode, kLead };

constexpr std::array<std::uint8_t, 256> kEscapeClass = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t c = 0; c < 0x20; ++c) {
        table[c] = kUnicode;
    }
    for (const unsigned char c : {'"', '\\', '\b', '\t', '\n', '\f', '\r'}) {
        table[c] = kShort;
    }
    for (std::size_t c = 0x80; c < 0x100; ++c) {
        table[c] = kLead;
    }
    return table;
}();

constexpr std::array<char, 256> kShortEscape = [] {
    std::array<char, 256> table{};
    table['"'] = '"';
    table['\\'] = '\\';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    return table;
}();

char* WriteUnicodeEscape(char* to, char32_t codePoint) {
    static constexpr char kHex[] = "0123456789abcdef";
    *to++ = '\\';
    *to++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) {
        *to++ = kHex[(codePoint >> shift) & 0xF];
    }
    return to;
}

// Scanning eight bytes at a time. The words are read in memory order, so the first flagged byte
// is the lowest one only on little-endian targets; others scan byte by byte.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
constexpr bool kWordScan = std::endian::native == std::endian::little;

/// 0x80 in each byte of `v` that is zero, exactly (no borrow crosses bytes).
std::uint64_t ZeroBytes(std::uint64_t v) {
    return ~(((v & kLowBits) + kLowBits) | v | kLowBits);
}
/// 0x80 in each byte that is '"' or '\'.
std::uint64_t QuotesAndBackslashes(std::uint64_t v) {
    return ZeroBytes(v ^ (kOnes * '"')) | ZeroBytes(v ^ (kOnes * '\\'));
}
/// Non-zero when a byte is below 0x20 or above 0x7F (may flag a byte after the first such one too;
/// never misses the first).
std::uint64_t ControlsOrHighBytes(std::uint64_t v) {
    return ((v - kOnes * 0x20) | v) & kHighBits;
}
std::uint64_t Word(const char* at) {
    std::uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    // One pass into room for the text as it is plus some slack; the output grows only when the
    // escapes use up the slack. Words without control, non-ASCII, quote or backslash bytes (the
    // bulk of any text) are handled eight bytes at a time.
    constexpr std::size_t kSlack = 32;
    const char* data = text.data();
    const std::size_t size = text.size();
    const std::size_t start = out.size();
    out.resize(start + size + 2 + kSlack);
    char* to = out.data() + start;
    std::size_t slack = kSlack; // what escapes may still add without growing
    const auto reserveFor = [&](std::size_t growth) {
        if (growth > slack) {
            const std::size_t written = static_cast<std::size_t>(to - out.data());
            const std::size_t more = std::max(growth, size / 8 + kSlack);
            out.resize(out.size() + more);
            to = out.data() + written;
            slack += more;
        }
        slack -= growth;
    };
    *to++ = '"';
    std::size_t i = 0;
    while (i < size) {
        if (kWordScan && i + 8 <= size) {
            const std::uint64_t v = Word(data + i);
            if (ControlsOrHighBytes(v) == 0) {
                const std::uint64_t special = QuotesAndBackslashes(v);
                if (special == 0) {
                    std::memcpy(to, data + i, 8);
                    to += 8;
                    i += 8;
                    continue;
                }
                // Copy up to the first quote or backslash, escape it, go on after it.
                const auto plain = static_cast<std::size_t>(std::countr_zero(special) / 8);
                std::memcpy(to, data + i, plain);
                to += plain;
                reserveFor(1);
                *to++ = '\\';
                *to++ = data[i + plain];
                i += plain + 1;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(data[i]);
        switch (kEscapeClass[c]) {
        case kAsIs:
            *to++ = static_cast<char>(c);
            ++i;
            break;
        case kShort:
            reserveFor(1);
            *to++ = '\\';
            *to++ = kShortEscape[c];
            ++i;
            break;
        case kUnicode:
            reserveFor(5);
            to = WriteUnicodeEscape(to, c);
            ++i;
            break;
        default: {
            char32_t codePoint;
            const std::size_t length = DecodeUtf8(text, i, codePoint);
            if (length == 0) {
                out.resize(start); // nothing appended
                throw JsonWriteError("JSON text must be UTF-8; byte " + std::to_string(i) +
                                     " of a string is not");
            }
            if (codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029) {
                reserveFor(6 - length);
                to = WriteUnicodeEscape(to, codePoint);
            } else {
                std::memcpy(to, data + i, length);
                to += length;
            }
            i += length;
        }
        }
    }
    *to++ = '"';
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string FormatJsonFloat32(float value) {
    return FormatFloat(value, 7, 9);
}

std::string FormatJsonFloat64(double value) {
    return FormatFloat(value, 15, 17);
}

void JsonWriter::BeforeValue() {
    if (_frames.empty()) {
        if (_rootWritten) {
            throw JsonWriteError("a JSON text holds one root value");
        }
        return;
    }
    Frame& frame = _frames.back();
    if (frame.scope == Scope::Object) {
        if (!frame.keyPending) {
            throw JsonWriteError("an object member needs a Key before its value");
        }
        frame.keyPending = false;
    } else {
        if (!frame.empty) {
            _text += ',';
        }
        frame.empty = false;
    }
}

void JsonWriter::AfterToken() {
    if (_frames.empty()) {
        _rootWritten = true;
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    _text += '{';
    _frames.push_back({Scope::Object});
}

void JsonWriter::EndObject() {
    if (_frames.empty() || _frames.back().scope != Scope::Object || _frames.back().keyPending) {
        throw JsonWriteError("EndObject without an open object whose last member is complete");
    }
    _frames.pop_back();
    _text += '}';
    AfterToken();
}

void JsonWriter::BeginArray() {
    BeforeValue();
    _text += '[';
    _frames.push_back({Scope::Array});
}

void JsonWriter::EndArray() {
    if (_frames.empty() || _frames.back().scope != Scope::Array) {
        throw JsonWriteError("EndArray without an open array");
    }
    _frames.pop_back();
    _text += ']';
    AfterToken();
}

void JsonWriter::Key(std::string_view name) {
    if (_frames.empty() || _frames.back().scope != Scope::Object || _frames.back().keyPending) {
        throw JsonWriteError("Key outside an object, or two keys in a row");
    }
    Frame& frame = _frames.back();
    std::string member = frame.empty ? "" : ",";
    AppendJsonString(member, name);
    member += ':';
    _text += member;
    frame.empty = false;
    frame.keyPending = true;
}

void JsonWriter::String(std::string_view text) {
    std::string quoted;
    AppendJsonString(quoted, text); // validated before anything reaches the text
    BeforeValue();
    _text += quoted;
    AfterToken();
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    _text += std::to_string(value);
    AfterToken();
}

void JsonWriter::Float32(float value) {
    const std::string text = FormatJsonFloat32(value);
    BeforeValue();
    _text += text;
    AfterToken();
}

void JsonWriter::Float64(double value) {
    const std::string text = FormatJsonFloat64(value);
    BeforeValue();
    _text += text;
    AfterToken();
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    _text += value ? "true" : "false";
    AfterToken();
}

void JsonWriter::Null() {
    BeforeValue();
    _text += "null";
    AfterToken();
}

const std::string& JsonWriter::Text() const {
    if (!_frames.empty()) {
        throw JsonWriteError("the JSON text still has an open object or array");
    }
    return _text;
}

} // namespace pulley
