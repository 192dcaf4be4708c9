/*
 * Lowercases text by the environment's locale, which is read again on every call.
 */
#include "engine/device/culture.h"

#include "engine/device/process_locale.h"

namespace pulley {

std::string ToLowerCurrentCulture(std::string_view utf8, const EnvironmentLookup& getEnv) {
    const ProcessLocale locale = ReadProcessLocale(getEnv);
    // Without a country no underscore is added: "tr", not "tr_".
    const std::string name =
        locale.country.empty() ? locale.language : locale.language + "_" + locale.country;
    return ToLowerInLocale(utf8, name);
}

} // namespace pulley
