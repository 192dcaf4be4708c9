// Writing MS-NRBF streams (see nrbf_format.h).
//
// NrbfWriter appends records to a byte string; the caller writes them in stream order (header,
// objects, message end). Record writers for class and array objects are added beside these.
#pragma once

#include "engine/core/nrbf_format.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pulley {

class NrbfWriter {
public:
    void WriteByte(std::uint8_t value);
    void WriteInt32(std::int32_t value);
    void WriteInt64(std::int64_t value);
    void WriteRecordType(NrbfRecordType type) { WriteByte(static_cast<std::uint8_t>(type)); }
    /// Byte count in 7-bit groups, then the bytes. Throws std::length_error past 2^31 - 1 bytes.
    void WriteLengthPrefixedString(std::string_view utf8);

    /// SerializationHeaderRecord: root id, header id (no headers by default), version 1.0.
    void WriteSerializationHeader(std::int32_t rootId, std::int32_t headerId = kNrbfNoHeaders);
    /// BinaryObjectString: a string object with its id (not 0).
    void WriteObjectString(std::int32_t objectId, std::string_view utf8);
    void WriteMessageEnd() { WriteRecordType(NrbfRecordType::MessageEnd); }

    const std::string& Bytes() const { return _bytes; }

private:
    std::string _bytes;
};

/// The stream of a string root with object id 1: 23 + text bytes + 1 for a text under 128
/// bytes (a 36-character identifier gives 60 bytes).
std::string EncodeNrbfStringRoot(std::string_view utf8);

} // namespace pulley
