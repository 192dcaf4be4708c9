/*
 * Decodes UTF-8 one sequence at a time, and validates or repairs whole strings with that decoder.
 * Lead classifies the first byte; DecodeUtf8 then gathers the continuation bytes and checks the
 * result, returning 0 for malformed input. The two string functions advance by the returned
 * length, and the repairing one steps over bad bytes itself.
 */
#include "engine/core/utf8.h"

namespace pulley {

namespace {

// The lead byte's sequence length, its payload bits and the smallest code point it may encode.
bool Lead(unsigned char lead, std::size_t& length, char32_t& bits, char32_t& minimum) {
    if (lead < 0x80) {
        length = 1;
        bits = lead;
        minimum = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        bits = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        bits = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        bits = lead & 0x07;
        minimum = 0x10000;
    } else {
        // Left over are continuation bytes (0x80 to 0xBF), 0xC0 and 0xC1, which could only begin
        // overlong forms, and 0xF5 upwards, which would pass U+10FFFF.
        return false;
    }
    return true;
}

} // namespace

std::size_t DecodeUtf8(std::string_view text, std::size_t offset, char32_t& codePoint) {
    std::size_t length;
    char32_t minimum;
    if (!Lead(static_cast<unsigned char>(text[offset]), length, codePoint, minimum)) {
        return 0;
    }
    // Subtracting cannot wrap, because offset is below the size.
    if (length > text.size() - offset) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[offset + k]);
        if ((byte & 0xC0) != 0x80) {
            return 0;
        }
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // E0 80 80 decodes to 0, below the 0x800 minimum, so it is rejected as overlong.
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view text) {
    char32_t codePoint;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8(text, i, codePoint);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    char32_t codePoint;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8(text, i, codePoint);
        if (length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        out += kReplacement;
        // Skip the lead byte and the continuation bytes that belonged to it, so one broken
        // sequence gives one replacement character.
        std::size_t expected;
        char32_t bits;
        char32_t minimum;
        std::size_t skip = 1;
        if (Lead(static_cast<unsigned char>(text[i]), expected, bits, minimum)) {
            // For E2 82 41 the skip stops at 2, so the letter 0x41 survives.
            while (skip < expected && i + skip < text.size() &&
                   (static_cast<unsigned char>(text[i + skip]) & 0xC0) == 0x80) {
                ++skip;
            }
        }
        i += skip;
    }
    return out;
}

} // namespace pulley
