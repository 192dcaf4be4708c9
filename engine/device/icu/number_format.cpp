/*
 * Looks up a locale's decimal separator in ICU's symbol tables, with a point as the fallback.
 */
#include "engine/device/number_format.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

namespace pulley {

std::string DecimalSeparatorOf(std::string_view localeName) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icu::Locale(std::string(localeName).c_str()), status);
    if (U_FAILURE(status)) {
        return ".";
    }
    std::string separator;
    symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)
        .toUTF8String(separator);
    // An empty symbol also gives ".", so the result is never empty.
    return separator.empty() ? "." : separator;
}

} // namespace pulley
