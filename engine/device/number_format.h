// Numbers as the player's culture writes them, for text meant for people (log lines), never for
// files or the wire (engine/core/json_writer.h writes those).
#pragma once

#include "engine/core/data_folder.h"

#include <string>
#include <string_view>

namespace pulley {

/// The locale of the process environment as an ICU name ("fr_FR", "en"), see process_locale.h.
std::string CurrentCultureName(const EnvironmentLookup& getEnv = ReadProcessEnvironment);

/// The decimal separator of a locale named like "fr_FR" (",") or "en_US" ("."), from ICU; "."
/// when ICU knows none.
std::string DecimalSeparatorOf(std::string_view localeName);

/// `value` in the general number format with `significantDigits` digits (7 for a 32-bit float):
/// rounded to that many digits, trailing zeros dropped, fixed notation when the decimal exponent
/// is at least -4 and below the digit count ("1234.5", "0.0001"), else "1.5E-05" / "1E+15"
/// ("E", a sign, at least two digits); negative zero is "0"; NaN and infinities are "NaN",
/// "Infinity" and "-Infinity". The fraction is separated by `decimalSeparator`.
std::string FormatGeneralNumber(double value, int significantDigits,
                                std::string_view decimalSeparator);

} // namespace pulley
