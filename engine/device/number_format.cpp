#include "engine/device/number_format.h"

#include "engine/device/process_locale.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace pulley {

std::string CurrentCultureName(const EnvironmentLookup& getEnv) {
    const ProcessLocale locale = ReadProcessLocale(getEnv);
    return locale.country.empty() ? locale.language : locale.language + "_" + locale.country;
}

std::string FormatGeneralNumber(double value, int significantDigits,
                                std::string_view decimalSeparator) {
    // The limit also bounds the text: 17 digits with sign, point, leading zeros or exponent fit
    // well within the 64-byte buffer.
    if (significantDigits < 1 || significantDigits > 17) {
        throw std::invalid_argument("the general format takes 1 to 17 significant digits");
    }
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Negative zero compares equal to 0 and is caught here; printf would write it as "-0".
    if (value == 0) {
        return "0";
    }
    // %G has exactly these rules: fixed when -4 <= exponent < digits, trailing zeros removed,
    // an exponent of at least two digits with its sign.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, value);
    std::string text = buffer;
    // With 7 digits and a separator of ",", 1234.5 becomes "1234,5"; 1000 has no point and stays
    // as it is.
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, decimalSeparator);
    }
    return text;
}

} // namespace pulley
