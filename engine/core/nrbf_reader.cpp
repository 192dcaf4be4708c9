/*
 * Slow paths of the stream cursor: building and throwing format errors, decoding length prefixes
 * that the inline one-byte path passes on, and checking text as UTF-8. The prefix decoder works on
 * copies of the cursor's pointers and returns the text with the place after it; the caller
 * advances only then, so a throw leaves the cursor at the prefix.
 */
#include "engine/core/nrbf_reader.h"

#include "engine/core/utf8.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>

namespace pulley {

void NrbfReader::FailAt(std::size_t position, const std::string& what) {
    throw NrbfFormatError(fmt::format("{} at byte {}", what, position));
}

void NrbfReader::FailTruncated(std::size_t position, std::size_t count, const char* what,
                               std::size_t left) {
    FailAt(position,
           fmt::format("truncated stream: {} needs {} bytes, {} left", what, count, left));
}

void NrbfReader::FailRecordType(std::size_t position, std::uint8_t value) {
    // Names the offending byte.
    FailAt(position, fmt::format("unknown record type 0x{:02X}", value));
}

NrbfReader::Longer NrbfReader::ReadLongerPrefixedBytes(std::size_t position, const char* at,
                                                       const char* end) {
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Five bytes use shifts 0 to 28; a sixth is refused before it is read. They carry up to 35
        // bits, hence the 64-bit sum. Bytes 0x80 0x01 give 0 + (1 << 7) = 128.
        if (shift > 28) {
            FailAt(position, "string length longer than 5 bytes");
        }
        if (at == end) {
            FailTruncated(position, 1, "a byte", 0);
        }
        const auto byte = static_cast<std::uint8_t>(*at++);
        ++position;
        length |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        FailAt(position, fmt::format("string length {} beyond 2^31 - 1", length));
    }
    const auto left = static_cast<std::size_t>(end - at);
    // Must precede forming the view and `at + length`, which would otherwise pass the end.
    if (length > left) {
        FailTruncated(position, static_cast<std::size_t>(length), "a string", left);
    }
    return {{at, static_cast<std::size_t>(length)}, at + length};
}

bool NrbfReader::IsUtf8(std::string_view bytes) {
    // Almost every stored string is ASCII: check eight bytes at a time before decoding.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t block;
        std::memcpy(&block, bytes.data() + i, sizeof block);
        if ((block & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    // Stops at the first non-ASCII byte, so the full check never starts inside a multi-byte
    // sequence.
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    return i == bytes.size() || IsValidUtf8(bytes.substr(i));
}

std::string NrbfReader::ReadLengthPrefixedString() {
    // Taken before the read, so the error names the length prefix's offset.
    const std::size_t start = Position();
    const std::string_view bytes = ReadLengthPrefixedBytes();
    if (!IsUtf8(bytes)) {
        throw NrbfFormatError(fmt::format("a string that is not UTF-8 at byte {}", start));
    }
    return std::string(bytes);
}

} // namespace pulley
