// The process locale: the POSIX locale the user's environment names, read the way the C library
// does for messages (LC_ALL, else LC_MESSAGES, else LANG; an empty variable counts as unset).
#pragma once

#include "engine/core/data_folder.h"

#include <string>
#include <string_view>

namespace pulley {

struct ProcessLocale {
    /// Lower-case language code ("en", "tr"); "en" for the C and POSIX locales and when nothing
    /// is set.
    std::string language;
    /// Territory as written in the locale name ("US", "TR"); empty when it names none.
    std::string country;
};

/// Splits a POSIX locale name "language[_territory][.codeset][@modifier]" ("de_AT.UTF-8@euro"
/// gives "de", "AT"). "C", "POSIX", "C.UTF-8" and "" give "en" with no country.
ProcessLocale ParsePosixLocale(std::string_view name);

/// The locale of the process environment.
ProcessLocale ReadProcessLocale(const EnvironmentLookup& getEnv);

} // namespace pulley
