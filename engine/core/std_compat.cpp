/*
 * Converts floating-point numbers to and from text through the C library, behind the interface of
 * std::to_chars and std::from_chars. The public overloads forward to two templates: PrintFloat
 * formats with snprintf, and ReadFloat checks the text against the allowed pattern itself before
 * strtod or strtof computes the value. Neither template expects or writes a terminating NUL in the
 * caller's range, so both work through a temporary string.
 */
#include "engine/core/std_compat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace pulley::compat {

namespace {

template <class F>
std::to_chars_result PrintFloat(char* first, char* last, F value, std::chars_format format,
                                int precision) {
    const char* pattern = "%.*g";
    switch (format) {
    case std::chars_format::scientific:
        pattern = "%.*e";
        break;
    case std::chars_format::fixed:
        pattern = "%.*f";
        break;
    case std::chars_format::hex:
        pattern = "%.*a";
        break;
    default:
        break;
    }
    // A float passed to printf becomes a double anyway, and the widening is exact, so the digits
    // printed are those of the float's true value.
    const double wide = static_cast<double>(value);
    // The first call measures and the second writes, so a long fixed expansion is not cut off. The
    // string has one extra character for printf's NUL, which pop_back removes.
    const int length = std::snprintf(nullptr, 0, pattern, precision, wide);
    if (length < 0) {
        return {last, std::errc::value_too_large};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, precision, wide);
    text.pop_back();
    if (format == std::chars_format::hex) {
        // to_chars writes hex digits without printf's "0x".
        const std::size_t prefix = text.find("0x");
        if (prefix != std::string::npos) {
            text.erase(prefix, 2);
        }
    }
    // Checked before copying, so a buffer that is too small is left untouched. An exact fit is
    // enough: "1.50" needs four characters.
    if (text.size() > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// `word` must be lower case, since only the text is folded. The length is compared first because
// the range has no NUL to stop at.
bool StartsWithFolded(const char* p, const char* last, const char* word) {
    const std::size_t size = std::strlen(word);
    if (static_cast<std::size_t>(last - p) < size) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

bool IsDigit(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return true;
    }
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

template <class F>
F ParseWith(const char* text);

template <>
double ParseWith<double>(const char* text) {
    return std::strtod(text, nullptr);
}

// strtof rounds once, straight to float; going through strtod and narrowing could round twice and
// give a neighbouring value.
template <>
float ParseWith<float>(const char* text) {
    return std::strtof(text, nullptr);
}

template <class F>
std::from_chars_result ReadFloat(const char* first, const char* last, F& value,
                                 std::chars_format format) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) {
        ++p;
    }
    if (StartsWithFolded(p, last, "inf")) {
        // The longer word is tried first. For "infinite" just "inf" is consumed, and the returned
        // pointer stands at the second 'i'.
        const char* end = StartsWithFolded(p, last, "infinity") ? p + 8 : p + 3;
        value = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return {end, std::errc()};
    }
    if (StartsWithFolded(p, last, "nan")) {
        const char* end = p + 3;
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && (IsDigit(*q, false) || (*q >= 'a' && *q <= 'z') ||
                                 (*q >= 'A' && *q <= 'Z') || *q == '_')) {
                ++q;
            }
            // Without the closing parenthesis the result ends right after "nan", and the '(' is
            // left unread.
            if (q != last && *q == ')') {
                end = q + 1;
            }
        }
        value = std::copysign(std::numeric_limits<F>::quiet_NaN(), negative ? F(-1) : F(1));
        return {end, std::errc()};
    }

    const bool hex = format == std::chars_format::hex;
    const char* mantissa = p;
    bool anyDigit = false;
    // Remembers whether a mantissa digit other than 0 was seen, which later tells a true zero from
    // an underflow.
    bool nonZero = false;
    while (p != last && IsDigit(*p, hex)) {
        anyDigit = true;
        nonZero = nonZero || *p != '0';
        ++p;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p, hex)) {
            anyDigit = true;
            nonZero = nonZero || *p != '0';
            ++p;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
    // not.
    if (!anyDigit) {
        return {first, std::errc::invalid_argument};
    }
    const char* mantissaEnd = p;
    // An exponent counts only with at least one digit; fixed takes none, scientific needs one.
    const char marker = hex ? 'p' : 'e';
    bool exponent = false;
    if (format != std::chars_format::fixed && p != last && (*p == marker || *p == marker - 32)) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        // `p` moves past the marker only once a digit is found. For "1e+" it stays at the 'e', and
        // the result is 1 with the rest unread.
        if (q != last && IsDigit(*q, false)) {
            while (q != last && IsDigit(*q, false)) {
                ++q;
            }
            p = q;
            exponent = true;
        }
    }
    if (format == std::chars_format::scientific && !exponent) {
        return {first, std::errc::invalid_argument};
    }

    // strtod needs a NUL and would accept more than the pattern allows, so it gets a copy of just
    // the checked characters. Hex text gets its "0x" back: "1.8" is parsed as "0x1.8p0", which is
    // 1.5.
    std::string text = negative ? "-" : "";
    if (hex) {
        text += "0x";
        text.append(mantissa, mantissaEnd);
        text += exponent ? std::string(mantissaEnd, p) : std::string("p0");
    } else {
        text.append(mantissa, p);
    }
    const F parsed = ParseWith<F>(text.c_str());
    // "1e-400" parses to 0 although its mantissa holds a 1, so it is out of range; "0e5" is a
    // plain zero. The pointer still moves past the number.
    if (std::isinf(parsed) || (parsed == 0 && nonZero)) {
        return {p, std::errc::result_out_of_range};
    }
    value = parsed;
    return {p, std::errc()};
}

} // namespace

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
    return PrintFloat(first, last, value, format, precision);
}

std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format,
                             int precision) {
    return PrintFloat(first, last, value, format, precision);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return ReadFloat(first, last, value, format);
}

// The range is judged for float: "1e39" is out of range here but fits the double overload.
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return ReadFloat(first, last, value, format);
}

} // namespace pulley::compat
