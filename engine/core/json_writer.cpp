#include "engine/core/json_writer.h"

#include "engine/core/utf8.h"

#include <array>
#include <charconv>
#include <cmath>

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

void AppendUnicodeEscape(std::string& out, char32_t codePoint) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(codePoint >> shift) & 0xF];
    }
}

} // namespace

std::string FormatJsonFloat32(float value) {
    return FormatFloat(value, 7, 9);
}

std::string FormatJsonFloat64(double value) {
    return FormatFloat(value, 15, 17);
}

void AppendJsonString(std::string& out, std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint;
        const std::size_t length = DecodeUtf8(text, i, codePoint);
        if (length == 0) {
            throw JsonWriteError("JSON text must be UTF-8; byte " + std::to_string(i) +
                                 " of a string is not");
        }
        switch (codePoint) {
        case U'"':
            quoted += "\\\"";
            break;
        case U'\\':
            quoted += "\\\\";
            break;
        case U'\b':
            quoted += "\\b";
            break;
        case U'\t':
            quoted += "\\t";
            break;
        case U'\n':
            quoted += "\\n";
            break;
        case U'\f':
            quoted += "\\f";
            break;
        case U'\r':
            quoted += "\\r";
            break;
        default:
            if (codePoint < 0x20 || codePoint == 0x85 || codePoint == 0x2028 ||
                codePoint == 0x2029) {
                AppendUnicodeEscape(quoted, codePoint);
            } else {
                quoted.append(text, i, length);
            }
        }
        i += length;
    }
    quoted += '"';
    out += quoted;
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
