/*
 * Formats store values as one-line text. KindAndValue puts the kind's name before ValueText, which
 * picks a format by the type held in the variant and sends strings through PrintableText.
 */
#include "app/skyqueue-kit/value_text.h"

#include "engine/core/json_writer.h"

namespace skyqueue::kit {

std::string PrintableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // char may be signed, which would make UTF-8 bytes such as 0xC3 negative and so less than
        // 0x20. As unsigned they pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            // Doubling the backslash keeps the output unambiguous: a real tab prints as \t, a
            // backslash followed by "t" as \\t.
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string ValueText(const pulley::StoreValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return PrintableText(v);
            } else if constexpr (std::is_same_v<T, float>) {
                // std::to_string would print fixed six decimals, turning 1E-05 into 0.000010.
                return pulley::FormatJsonFloat32(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return pulley::FormatJsonFloat64(v);
            } else {
                return std::to_string(v);
            }
        },
        value.Get());
}

std::string KindAndValue(const pulley::StoreValue& value) {
    return std::string(pulley::StoreValueKindName(value.Kind())) + "\t" + ValueText(value);
}

} // namespace skyqueue::kit
