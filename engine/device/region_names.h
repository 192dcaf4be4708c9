// English names of regions by their two-letter ISO 3166 code, from ICU's locale data.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pulley {

/// "United States" for "US" (letters in either case); nullopt for anything that is not the
/// two-letter code of a region ICU knows ("", "XX", "USA", "U1").
std::optional<std::string> RegionEnglishName(std::string_view twoLetterCode);

/// The code in capitals, null-terminated ("us" -> "US"); nullopt unless it is two ASCII letters.
/// Both builds' name look-ups start here.
inline std::optional<std::array<char, 3>> UpperRegionCode(std::string_view twoLetterCode) {
    if (twoLetterCode.size() != 2) {
        return std::nullopt;
    }
    std::array<char, 3> code{};
    for (std::size_t i = 0; i < 2; ++i) {
        char c = twoLetterCode[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c < 'A' || c > 'Z') {
            return std::nullopt;
        }
        code[i] = c;
    }
    return code;
}

} // namespace pulley
