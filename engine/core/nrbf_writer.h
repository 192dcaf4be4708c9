// Writing MS-NRBF streams (see nrbf_format.h).
//
// NrbfWriter appends records to a byte string; the caller writes them in stream order (header,
// libraries before the classes that name them, objects, message end) and chooses the object ids.
// It checks only what would make a record itself malformed (an id of 0, a negative count, a
// string too long for its prefix); the graph's shape is the caller's.
#pragma once

#include "engine/core/nrbf_format.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pulley {

class NrbfWriter {
public:
    void Reserve(std::size_t sizeBytes) { _bytes.reserve(sizeBytes); }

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
    /// BinaryLibrary: the library's id (not 0) and its full name.
    void WriteBinaryLibrary(std::int32_t libraryId, std::string_view name);
    /// SystemClassWithMembersAndTypes when metadata.libraryId is 0, else ClassWithMembersAndTypes.
    /// The member values follow, written by the caller in member order. Throws
    /// std::invalid_argument when the names and types differ in number.
    void WriteClassWithMembersAndTypes(std::int32_t objectId, const NrbfClassMetadata& metadata);
    /// ClassWithId: an object of the class whose record had id `metadataId`.
    void WriteClassWithId(std::int32_t objectId, std::int32_t metadataId);
    /// BinaryArray of one dimension (no lower bound) of `length` elements of `elementType`; the
    /// elements follow (null runs count as their length).
    void WriteSingleBinaryArray(std::int32_t objectId, std::int32_t length,
                                const NrbfMemberType& elementType);
    /// MemberReference to the object `idRef`.
    void WriteMemberReference(std::int32_t idRef);
    void WriteObjectNull() { WriteRecordType(NrbfRecordType::ObjectNull); }
    /// `count` (at least 1) null array elements: ObjectNull for one, ObjectNullMultiple256 for up
    /// to 255, ObjectNullMultiple beyond.
    void WriteNullRun(std::int32_t count);
    /// MemberPrimitiveTyped values (members typed Object).
    void WriteMemberPrimitiveBoolean(bool value);
    void WriteMemberPrimitiveInt64(std::int64_t value);
    void WriteMessageEnd() { WriteRecordType(NrbfRecordType::MessageEnd); }

    const std::string& Bytes() const { return _bytes; }
    std::string TakeBytes() { return std::move(_bytes); }

private:
    void WriteMemberTypeInfo(const NrbfClassMetadata& metadata);
    void WriteAdditionalTypeInfo(const NrbfMemberType& type);

    std::string _bytes;
};

/// The stream of a string root with object id 1: 23 + text bytes + 1 for a text under 128
/// bytes (a 36-character identifier gives 60 bytes).
std::string EncodeNrbfStringRoot(std::string_view utf8);

} // namespace pulley
