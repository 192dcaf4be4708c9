#include "engine/core/nrbf_writer.h"

#include <limits>
#include <stdexcept>

namespace pulley {

void NrbfWriter::WriteByte(std::uint8_t value) {
    _bytes.push_back(static_cast<char>(value));
}

void NrbfWriter::WriteInt32(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        WriteByte(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
    }
}

void NrbfWriter::WriteInt64(std::int64_t value) {
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        WriteByte(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
    }
}

void NrbfWriter::WriteLengthPrefixedString(std::string_view utf8) {
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("an MS-NRBF string holds at most 2^31 - 1 bytes");
    }
    auto length = static_cast<std::uint32_t>(utf8.size());
    do {
        auto group = static_cast<std::uint8_t>(length & 0x7F);
        length >>= 7;
        if (length != 0) {
            group |= 0x80;
        }
        WriteByte(group);
    } while (length != 0);
    _bytes.append(utf8);
}

void NrbfWriter::WriteSerializationHeader(std::int32_t rootId, std::int32_t headerId) {
    WriteRecordType(NrbfRecordType::SerializedStreamHeader);
    WriteInt32(rootId);
    WriteInt32(headerId);
    WriteInt32(kNrbfMajorVersion);
    WriteInt32(kNrbfMinorVersion);
}

void NrbfWriter::WriteObjectString(std::int32_t objectId, std::string_view utf8) {
    if (objectId == 0) {
        throw std::invalid_argument("MS-NRBF object ids start at 1");
    }
    WriteRecordType(NrbfRecordType::BinaryObjectString);
    WriteInt32(objectId);
    WriteLengthPrefixedString(utf8);
}

std::string EncodeNrbfStringRoot(std::string_view utf8) {
    NrbfWriter writer;
    writer.WriteSerializationHeader(1);
    writer.WriteObjectString(1, utf8);
    writer.WriteMessageEnd();
    return writer.Bytes();
}

} // namespace pulley
