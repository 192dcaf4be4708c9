// Culture rules of the player's locale that text handling needs, from ICU.
#pragma once

#include "engine/core/data_folder.h"

#include <string>
#include <string_view>

namespace pulley {

/// `utf8` in lower case by the rules of the locale named like "tr_TR" or "en" (ICU names); in a
/// Turkish locale "I" becomes dotless "ı". Malformed UTF-8 becomes U+FFFD.
std::string ToLowerInLocale(std::string_view utf8, std::string_view localeName);

/// The same in the process locale (see process_locale.h).
std::string ToLowerCurrentCulture(std::string_view utf8,
                                  const EnvironmentLookup& getEnv = ReadProcessEnvironment);

} // namespace pulley
