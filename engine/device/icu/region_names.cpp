#include "engine/device/region_names.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstring>

namespace pulley {

namespace {

bool IsIsoCountry(const char* code) {
    for (const char* const* known = icu::Locale::getISOCountries(); *known != nullptr; ++known) {
        if (std::strcmp(*known, code) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> RegionEnglishName(std::string_view twoLetterCode) {
    if (twoLetterCode.size() != 2) {
        return std::nullopt;
    }
    char code[3] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        char c = twoLetterCode[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
        if (c < 'A' || c > 'Z') {
            return std::nullopt;
        }
        code[i] = c;
    }
    if (!IsIsoCountry(code)) {
        return std::nullopt;
    }
    const icu::Locale region("", code);
    icu::UnicodeString name;
    region.getDisplayCountry(icu::Locale::getEnglish(), name);
    std::string utf8;
    name.toUTF8String(utf8);
    return utf8;
}

} // namespace pulley
