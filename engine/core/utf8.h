// UTF-8 checks shared by the readers and writers of text formats.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pulley {

/// Length of the well-formed UTF-8 sequence that starts at text[offset] (1 to 4) and its code
/// point, or 0 when the bytes there are malformed (a stray continuation byte, a truncated
/// sequence, an overlong form, a surrogate, a value past U+10FFFF). offset must be < size.
std::size_t DecodeUtf8(std::string_view text, std::size_t offset, char32_t& codePoint);

/// True when all of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

/// `text` with every malformed sequence replaced by U+FFFD, as lenient decoders do: each maximal
/// run of bytes that starts a sequence it cannot complete becomes one replacement character.
std::string ReplaceInvalidUtf8(std::string_view text);

} // namespace pulley
