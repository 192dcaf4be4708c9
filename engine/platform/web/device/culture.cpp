// The culture rules of the web build, from the browser's Intl (the same Unicode data ICU has):
// lower case by a locale's rules and a locale's decimal separator.
#include "engine/device/culture.h"

#include "engine/device/number_format.h"

#include <cstdlib>
#include <memory>

// intl_culture.js
extern "C" {
char* skyqueue_lower_in_locale(const char* utf8, int size, const char* locale);
char* skyqueue_decimal_separator(const char* locale);
}

namespace pulley {

namespace {

std::string Taken(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return std::string(owned.get());
}

} // namespace

std::string ToLowerInLocale(std::string_view utf8, std::string_view localeName) {
    return Taken(skyqueue_lower_in_locale(utf8.data(), static_cast<int>(utf8.size()),
                                          std::string(localeName).c_str()));
}

std::string DecimalSeparatorOf(std::string_view localeName) {
    const std::string separator =
        Taken(skyqueue_decimal_separator(std::string(localeName).c_str()));
    return separator.empty() ? "." : separator;
}

} // namespace pulley
