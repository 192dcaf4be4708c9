/*
 * Names a region in English after checking the code's form and then its place in ICU's country
 * list.
 */
#include "engine/device/region_names.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstring>

namespace pulley {

namespace {

bool IsIsoCountry(const char* code) {
    // A null pointer ends ICU's list.
    for (const char* const* known = icu::Locale::getISOCountries(); *known != nullptr; ++known) {
        if (std::strcmp(*known, code) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> RegionEnglishName(std::string_view twoLetterCode) {
    const auto code = UpperRegionCode(twoLetterCode);
    // "XX" is well formed but unlisted; without this check ICU would hand back the code as its
    // name.
    if (!code || !IsIsoCountry(code->data())) {
        return std::nullopt;
    }
    const icu::Locale region("", code->data());
    icu::UnicodeString name;
    region.getDisplayCountry(icu::Locale::getEnglish(), name);
    std::string utf8;
    name.toUTF8String(utf8);
    return utf8;
}

} // namespace pulley
