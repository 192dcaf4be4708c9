// How the kit prints keys and store values.
#pragma once

#include "engine/core/store_value.h"

#include <string>
#include <string_view>

namespace skyqueue::kit {

/// `text` with backslashes and characters below U+0020 escaped as the save file escapes them.
std::string PrintableText(std::string_view text);

/// The value as the save file writes it (4, 42.0, 1E-05, true, null); a string as PrintableText.
std::string ValueText(const pulley::StoreValue& value);

/// "<kind>\t<value>".
std::string KindAndValue(const pulley::StoreValue& value);

} // namespace skyqueue::kit
