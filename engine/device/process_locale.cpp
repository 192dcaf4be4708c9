/*
 * Finds the user's language and country by taking the first non-empty locale variable and
 * splitting its value.
 */
#include "engine/device/process_locale.h"

#include <algorithm>

namespace pulley {

ProcessLocale ParsePosixLocale(std::string_view name) {
    // Cutting the codeset and modifier first lets "C.UTF-8" match "C" below. A name with neither
    // is kept whole, because substr accepts npos as the length.
    name = name.substr(0, name.find_first_of(".@"));
    ProcessLocale locale;
    if (name.empty() || name == "C" || name == "POSIX") {
        locale.language = "en";
        return locale;
    }
    const std::size_t underscore = name.find('_');
    locale.language = std::string(name.substr(0, underscore));
    // Changes ASCII letters only, independent of the C library's current locale.
    std::transform(locale.language.begin(), locale.language.end(), locale.language.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (underscore != std::string_view::npos) {
        locale.country = std::string(name.substr(underscore + 1));
    }
    return locale;
}

ProcessLocale ReadProcessLocale(const EnvironmentLookup& getEnv) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first non-empty variable decides, even when it is "C" and a later one names a real
        // language.
        if (const auto value = getEnv(variable); value && !value->empty()) {
            return ParsePosixLocale(*value);
        }
    }
    return ParsePosixLocale("");
}

} // namespace pulley
