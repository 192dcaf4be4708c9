#include "engine/core/nrbf_reader.h"

#include "engine/core/utf8.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>

namespace pulley {

namespace {

bool IsDefinedRecordType(std::uint8_t value) {
    return value <= static_cast<std::uint8_t>(NrbfRecordType::ArraySingleString) ||
           value == static_cast<std::uint8_t>(NrbfRecordType::MethodCall) ||
           value == static_cast<std::uint8_t>(NrbfRecordType::MethodReturn);
}

} // namespace

void NrbfReader::Fail(const std::string& what) const {
    throw NrbfFormatError(fmt::format("{} at byte {}", what, _position));
}

void NrbfReader::FailTruncated(std::size_t count, const char* what) const {
    Fail(fmt::format("truncated stream: {} needs {} bytes, {} left", what, count,
                     _bytes.size() - _position));
}

std::int64_t NrbfReader::ReadInt64() {
    const std::string_view b = Take(8, "a 64-bit integer");
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
    }
    return static_cast<std::int64_t>(value);
}

NrbfRecordType NrbfReader::ReadRecordType() {
    const std::uint8_t value = ReadByte();
    if (!IsDefinedRecordType(value)) {
        --_position; // name the offending byte
        Fail(fmt::format("unknown record type 0x{:02X}", value));
    }
    return static_cast<NrbfRecordType>(value);
}

std::string_view NrbfReader::ReadLengthPrefixedBytes() {
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28) {
            Fail("string length longer than 5 bytes");
        }
        const std::uint8_t byte = ReadByte();
        length |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        Fail(fmt::format("string length {} beyond 2^31 - 1", length));
    }
    return Take(static_cast<std::size_t>(length), "a string");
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
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    return i == bytes.size() || IsValidUtf8(bytes.substr(i));
}

std::string NrbfReader::ReadLengthPrefixedString() {
    const std::size_t start = _position;
    const std::string_view bytes = ReadLengthPrefixedBytes();
    if (!IsUtf8(bytes)) {
        throw NrbfFormatError(fmt::format("a string that is not UTF-8 at byte {}", start));
    }
    return std::string(bytes);
}

} // namespace pulley
