// The save-file text of a StoreTable: one compact JSON object, one member per entry.
//
// Writing follows JsonWriter's rules: 32-bit values as the game set them (4, 42.0, 1E-05), the
// 64-bit values a file gave back in the same form, so a file loaded and saved again keeps its
// text. Reading maps a JSON integer to a 64-bit integer, any other number (fraction or exponent)
// to a 64-bit float, true/false to a boolean, a string to a string and null to null.
#pragma once

#include "engine/core/store_table.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

/// Save-file text that is not a store: not JSON, not an object, or a member the store cannot
/// hold (an array, a nested object, a number beyond the double range). The message is one line
/// saying what and where.
class StoreFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parses a save file's text. A UTF-8 byte-order mark is tolerated; an integer beyond the signed
/// 64-bit range reads as the nearest 64-bit float. A key given more than once is left out of the
/// table, since which of its values was meant cannot be told (no writer of ours repeats a key),
/// and named once in `repeatedKeys` when given, in file order. Throws StoreFormatError.
StoreTable ParseStoreJson(std::string_view text, std::vector<std::string>* repeatedKeys = nullptr);

/// The save-file text of `table`, members in table order. Throws JsonWriteError for a value JSON
/// cannot hold (a non-finite float, a string or key that is not UTF-8).
std::string WriteStoreJson(const StoreTable& table);

} // namespace pulley
