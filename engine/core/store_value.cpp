/*
 * Converts a stored value of any kind to a 32-bit integer, a 32-bit float or a boolean, and throws
 * StoreConversionError where the value does not fit. Each conversion switches on the kind; cases
 * that cannot convert reach Fail, which uses Describe to put the offending value into the message.
 * Numbers may be rounded on the way, but a string must be a complete number or word.
 */
#include "engine/core/store_value.h"

#include "engine/core/json_writer.h"
#include "engine/core/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace pulley {

namespace {

// A string as JSON text, cut to a readable length: a save file may hold any string, and the text
// goes into a log line.
std::string QuotedExcerpt(const std::string& text) {
    constexpr std::size_t kShownBytes = 40;
    // Invalid bytes are replaced before the cut, so stepping back over continuation bytes ends at
    // the start of a real character. If a three-byte letter fills bytes 38 to 40, the text is cut
    // to 38 bytes.
    std::string shown = ReplaceInvalidUtf8(text);
    const bool cut = shown.size() > kShownBytes;
    if (cut) {
        std::size_t end = kShownBytes;
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) {
            --end; // not inside a UTF-8 sequence
        }
        shown.resize(end);
    }
    std::string quoted;
    AppendJsonString(quoted, shown);
    // The dots stand outside the closing quote, so they cannot be taken for part of the string.
    return cut ? quoted + "..." : quoted;
}

std::string Describe(const StoreValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                // Needs its own branch: the last one would print a bool as 1 or 0.
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return "the string " + QuotedExcerpt(v);
            } else if constexpr (std::is_same_v<T, float>) {
                // JSON has no infinity or NaN, so those go through std::to_string.
                return std::isfinite(v) ? FormatJsonFloat32(v) : std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return std::isfinite(v) ? FormatJsonFloat64(v) : std::to_string(v);
            } else {
                return std::to_string(v);
            }
        },
        value.Get());
}

// Does not return, which lets the conversions below end in a call to it without a return
// statement.
[[noreturn]] void Fail(const StoreValue& value, std::string_view target) {
    throw StoreConversionError("cannot convert " + Describe(value) + " to " + std::string(target));
}

std::int32_t IntFromDouble(const StoreValue& value, double d) {
    const double rounded = std::nearbyint(d); // the default rounding mode: a tie goes to even
    // The test is written as "not inside the range" so that NaN, for which both comparisons are
    // false, fails too. It looks at the rounded number: 2147483647.4 becomes 2147483647 and
    // passes, 2147483647.5 becomes 2147483648 and fails. The cast is undefined outside the range,
    // so the test must come first.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max())) {
        Fail(value, "a 32-bit integer");
    }
    return static_cast<std::int32_t>(rounded);
}

} // namespace

std::string_view StoreValueKindName(StoreValueKind kind) {
    switch (kind) {
    case StoreValueKind::Null:
        return "null";
    // The two widths share a name, so this text cannot tell an Int32 from an Int64; the same holds
    // for the floats.
    case StoreValueKind::Int32:
    case StoreValueKind::Int64:
        return "int";
    case StoreValueKind::Float32:
    case StoreValueKind::Float64:
        return "float";
    case StoreValueKind::Boolean:
        return "bool";
    case StoreValueKind::String:
        return "string";
    }
    // Reached only by a number cast to the enum that matches none of its names.
    return "unknown";
}

bool StoreValue::IsInteger() const {
    return Kind() == StoreValueKind::Int32 || Kind() == StoreValueKind::Int64;
}

bool StoreValue::IsFloat() const {
    return Kind() == StoreValueKind::Float32 || Kind() == StoreValueKind::Float64;
}

std::int32_t ConvertToInt32(const StoreValue& value) {
    switch (value.Kind()) {
    case StoreValueKind::Int32:
        return value.As<std::int32_t>();
    case StoreValueKind::Int64: {
        const std::int64_t v = value.As<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
            Fail(value, "a 32-bit integer");
        }
        return static_cast<std::int32_t>(v);
    }
    case StoreValueKind::Float32:
        // The float widens to double without loss, so both float kinds round alike: 2.5 gives 2
        // and 3.5 gives 4.
        return IntFromDouble(value, value.As<float>());
    case StoreValueKind::Float64:
        return IntFromDouble(value, value.As<double>());
    case StoreValueKind::Boolean:
        return value.As<bool>() ? 1 : 0;
    case StoreValueKind::String: {
        const std::string& text = value.As<std::string>();
        std::int32_t parsed = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole string must be used up. "12" gives 12, but "12.5" stops at the point and
        // fails, although the number 12.5 would be rounded. An empty string, a leading space or
        // '+', and a number beyond 32 bits fail as well.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
            Fail(value, "a 32-bit integer");
        }
        return parsed;
    }
    case StoreValueKind::Null:
        break;
    }
    Fail(value, "a 32-bit integer");
}

float ConvertToFloat32(const StoreValue& value) {
    switch (value.Kind()) {
    case StoreValueKind::Int32:
        // Large integers lose precision without an error: 16777217 becomes 16777216.
        return static_cast<float>(value.As<std::int32_t>());
    case StoreValueKind::Int64:
        return static_cast<float>(value.As<std::int64_t>());
    case StoreValueKind::Float32:
        // Returned unchanged, so an infinity or NaN already held as a float passes here, while the
        // same value held as a double fails below.
        return value.As<float>();
    case StoreValueKind::Float64: {
        const double d = value.As<double>();
        // Guards the cast, which is undefined for a double beyond the range of float. Doubles too
        // small for a float are not refused; they become zero or a tiny neighbour.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            Fail(value, "a 32-bit float");
        }
        return static_cast<float>(d);
    }
    case StoreValueKind::Boolean:
        return value.As<bool>() ? 1.0f : 0.0f;
    case StoreValueKind::String: {
        const std::string& text = value.As<std::string>();
        float parsed = 0.0f;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // from_chars accepts "inf" and "nan" as numbers, so the finite test is needed to turn
        // those words away.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            !std::isfinite(parsed)) {
            Fail(value, "a 32-bit float");
        }
        return parsed;
    }
    case StoreValueKind::Null:
        break;
    }
    Fail(value, "a 32-bit float");
}

bool ConvertToBoolean(const StoreValue& value) {
    switch (value.Kind()) {
    case StoreValueKind::Boolean:
        return value.As<bool>();
    case StoreValueKind::Int32:
        return value.As<std::int32_t>() != 0;
    case StoreValueKind::Int64:
        return value.As<std::int64_t>() != 0;
    case StoreValueKind::Float32:
        // NaN is unequal to zero and so counts as true; -0.0 equals zero and counts as false.
        return value.As<float>() != 0.0f;
    case StoreValueKind::Float64:
        return value.As<double>() != 0.0;
    case StoreValueKind::String: {
        std::string lower = value.As<std::string>();
        // ASCII only: the words are English whatever the player's locale.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        // Just these two words count, in any mix of capitals. "1", "yes" and " true" fail, even
        // though the number 1 converts to true.
        if (lower == "true") {
            return true;
        }
        if (lower == "false") {
            return false;
        }
        break;
    }
    case StoreValueKind::Null:
        break;
    }
    // Strings that are neither word and Null both end here; the message quotes the string with its
    // original capitals.
    Fail(value, "a boolean");
}

} // namespace pulley
