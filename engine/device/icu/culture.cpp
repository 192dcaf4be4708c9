/*
 * Lowercases UTF-8 by a named locale's rules, passing through ICU's UTF-16 strings.
 */
#include "engine/device/culture.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace pulley {

std::string ToLowerInLocale(std::string_view utf8, std::string_view localeName) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    // Locale needs a null-terminated name, which a string_view does not promise, hence the copy.
    const icu::Locale locale(std::string(localeName).c_str());
    text.toLower(locale);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace pulley
