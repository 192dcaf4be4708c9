/*
 * Lower-cases UTF-8 text through ICU's UTF-16 strings, either by a named locale's rules or by
 * those of the locale the environment names.
 */
#include "engine/device/culture.h"

#include "engine/device/process_locale.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace pulley {

std::string ToLowerInLocale(std::string_view utf8, std::string_view localeName) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    // The view need not end in a zero byte, so a temporary string supplies the terminator ICU
    // needs.
    const icu::Locale locale(std::string(localeName).c_str());
    text.toLower(locale);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string ToLowerCurrentCulture(std::string_view utf8, const EnvironmentLookup& getEnv) {
    const ProcessLocale locale = ReadProcessLocale(getEnv);
    // "tr" and "TR" join to "tr_TR"; without a country the underscore is left out too.
    const std::string name =
        locale.country.empty() ? locale.language : locale.language + "_" + locale.country;
    return ToLowerInLocale(utf8, name);
}

} // namespace pulley
