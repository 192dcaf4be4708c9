// English names of regions by their two-letter ISO 3166 code, from ICU's locale data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pulley {

/// "United States" for "US" (letters in either case); nullopt for anything that is not the
/// two-letter code of a region ICU knows ("", "XX", "USA", "U1").
std::optional<std::string> RegionEnglishName(std::string_view twoLetterCode);

} // namespace pulley
