/*
 * Builds a stream by appending records to one byte buffer, with integers in little-endian order.
 * The caller supplies the order: the header, then the object records, then the message end. Class
 * and array records are written here only up to their type information, so the caller must follow
 * them with exactly the member values or elements they announce. Ids are checked for 0 where
 * records take them, but whether they are unique or refer to a written record is left to the
 * caller.
 */
#include "engine/core/nrbf_writer.h"

#include <limits>
#include <stdexcept>

namespace pulley {

namespace {

// Negative ids pass. Callers run this before the record's first byte, so a refused id leaves the
// buffer as it was.
void CheckId(std::int32_t id) {
    if (id == 0) {
        throw std::invalid_argument("MS-NRBF object ids are never 0");
    }
}

// Must agree with the cases of WriteAdditionalTypeInfo: a kind handled there but missing here
// would lose its extra bytes in member lists, and a reader would take the following bytes for
// them.
bool HasAdditionalInfo(NrbfBinaryType type) {
    return type == NrbfBinaryType::Primitive || type == NrbfBinaryType::PrimitiveArray ||
           type == NrbfBinaryType::SystemClass || type == NrbfBinaryType::Class;
}

} // namespace

void NrbfWriter::WriteByte(std::uint8_t value) {
    _bytes.push_back(static_cast<char>(value));
}

void NrbfWriter::WriteInt32(std::int32_t value) {
    // Unsigned, so that shifting a negative value brings in zeros. 300 becomes 2C 01 00 00 and -1
    // becomes FF FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    const char little[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                            static_cast<char>((bits >> 16) & 0xFF),
                            static_cast<char>((bits >> 24) & 0xFF)};
    _bytes.append(little, sizeof little);
}

void NrbfWriter::WriteInt64(std::int64_t value) {
    auto bits = static_cast<std::uint64_t>(value);
    char little[8];
    for (char& byte : little) {
        byte = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    _bytes.append(little, sizeof little);
}

void NrbfWriter::WriteLengthPrefixedString(std::string_view utf8) {
    // Tested before the cast below, which would cut a larger size down to 32 bits and write a
    // wrong length.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("an MS-NRBF string holds at most 2^31 - 1 bytes");
    }
    auto length = static_cast<std::uint32_t>(utf8.size());
    // Runs at least once, so an empty string still gets its length byte 0. For 300 the first group
    // is 44 with the high bit set, AC, and the remaining 2 is written as 02.
    do {
        auto group = static_cast<std::uint8_t>(length & 0x7F);
        length >>= 7;
        if (length != 0) {
            group |= 0x80;
        }
        WriteByte(group);
    } while (length != 0);
    // The length counts bytes, not characters, and the text is appended without a check that it is
    // valid UTF-8.
    _bytes.append(utf8);
}

// The root id is not checked here; a record with that id has to follow, or DecodeNrbf rejects the
// stream.
void NrbfWriter::WriteSerializationHeader(std::int32_t rootId, std::int32_t headerId) {
    WriteRecordType(NrbfRecordType::SerializedStreamHeader);
    WriteInt32(rootId);
    WriteInt32(headerId);
    WriteInt32(kNrbfMajorVersion);
    WriteInt32(kNrbfMinorVersion);
}

void NrbfWriter::WriteObjectString(std::int32_t objectId, std::string_view utf8) {
    CheckId(objectId);
    WriteRecordType(NrbfRecordType::BinaryObjectString);
    WriteInt32(objectId);
    WriteLengthPrefixedString(utf8);
}

void NrbfWriter::WriteBinaryLibrary(std::int32_t libraryId, std::string_view name) {
    CheckId(libraryId);
    WriteRecordType(NrbfRecordType::BinaryLibrary);
    WriteInt32(libraryId);
    WriteLengthPrefixedString(name);
}

void NrbfWriter::WriteAdditionalTypeInfo(const NrbfMemberType& type) {
    switch (type.binaryType) {
    case NrbfBinaryType::Primitive:
    case NrbfBinaryType::PrimitiveArray:
        WriteByte(static_cast<std::uint8_t>(type.primitiveType));
        break;
    case NrbfBinaryType::SystemClass:
        WriteLengthPrefixedString(type.className);
        break;
    case NrbfBinaryType::Class:
        WriteLengthPrefixedString(type.className);
        WriteInt32(type.libraryId);
        break;
    default:
        break; // String, Object and the object and string arrays carry nothing more
    }
}

// Two passes, because the type bytes of all members come before the first extra information. For
// members Int32, String and Class that means three type bytes, then the primitive type of the
// first, then the class name and library id of the third.
void NrbfWriter::WriteMemberTypeInfo(const NrbfClassMetadata& metadata) {
    for (const NrbfMemberType& type : metadata.memberTypes) {
        WriteByte(static_cast<std::uint8_t>(type.binaryType));
    }
    for (const NrbfMemberType& type : metadata.memberTypes) {
        if (HasAdditionalInfo(type.binaryType)) {
            WriteAdditionalTypeInfo(type);
        }
    }
}

void NrbfWriter::WriteClassWithMembersAndTypes(std::int32_t objectId,
                                               const NrbfClassMetadata& metadata) {
    CheckId(objectId);
    // The count written below comes from the names, while the type bytes come from the types. If
    // they differed, a reader would misplace everything after them.
    if (metadata.memberNames.size() != metadata.memberTypes.size()) {
        throw std::invalid_argument("class " + metadata.name +
                                    ": every member needs exactly one type");
    }
    // A libraryId of 0 means a system class, whose record has no library field. The same test
    // decides at the end whether the id is written, and the two must stay in step.
    WriteRecordType(metadata.libraryId == 0 ? NrbfRecordType::SystemClassWithMembersAndTypes
                                            : NrbfRecordType::ClassWithMembersAndTypes);
    WriteInt32(objectId);
    WriteLengthPrefixedString(metadata.name);
    WriteInt32(static_cast<std::int32_t>(metadata.memberNames.size()));
    for (const std::string& name : metadata.memberNames) {
        WriteLengthPrefixedString(name);
    }
    WriteMemberTypeInfo(metadata);
    if (metadata.libraryId != 0) {
        WriteInt32(metadata.libraryId);
    }
}

// Reuses the class description of an earlier object, so names and types are not repeated. The
// member values that follow must keep the order and types of that description.
void NrbfWriter::WriteClassWithId(std::int32_t objectId, std::int32_t metadataId) {
    CheckId(objectId);
    CheckId(metadataId);
    WriteRecordType(NrbfRecordType::ClassWithId);
    WriteInt32(objectId);
    WriteInt32(metadataId);
}

// A length of 0 is valid and means that no elements follow. Otherwise the elements written next
// must add up to the length, a null run counting as its whole number of nulls.
void NrbfWriter::WriteSingleBinaryArray(std::int32_t objectId, std::int32_t length,
                                        const NrbfMemberType& elementType) {
    CheckId(objectId);
    if (length < 0) {
        throw std::invalid_argument("an array length is never negative");
    }
    WriteRecordType(NrbfRecordType::BinaryArray);
    WriteInt32(objectId);
    WriteByte(0);  // BinaryArrayType Single
    WriteInt32(1); // rank
    WriteInt32(length);
    WriteByte(static_cast<std::uint8_t>(elementType.binaryType));
    // Needs no HasAdditionalInfo test, as kinds without extra information write nothing.
    WriteAdditionalTypeInfo(elementType);
}

void NrbfWriter::WriteMemberReference(std::int32_t idRef) {
    CheckId(idRef);
    WriteRecordType(NrbfRecordType::MemberReference);
    WriteInt32(idRef);
}

// Picks the shortest form for the count: 255 nulls fit a type byte and one count byte, while 256
// need a type byte and a four-byte count.
void NrbfWriter::WriteNullRun(std::int32_t count) {
    if (count < 1) {
        throw std::invalid_argument("a run of nulls holds at least one");
    }
    if (count == 1) {
        WriteObjectNull();
    } else if (count < 256) {
        WriteRecordType(NrbfRecordType::ObjectNullMultiple256);
        WriteByte(static_cast<std::uint8_t>(count));
    } else {
        WriteRecordType(NrbfRecordType::ObjectNullMultiple);
        WriteInt32(count);
    }
}

// The value carries its own primitive type byte, which tells a reader how many bytes to take: one
// here, eight for an Int64.
void NrbfWriter::WriteMemberPrimitiveBoolean(bool value) {
    WriteRecordType(NrbfRecordType::MemberPrimitiveTyped);
    WriteByte(static_cast<std::uint8_t>(NrbfPrimitiveType::Boolean));
    WriteByte(value ? 1 : 0);
}

void NrbfWriter::WriteMemberPrimitiveInt64(std::int64_t value) {
    WriteRecordType(NrbfRecordType::MemberPrimitiveTyped);
    WriteByte(static_cast<std::uint8_t>(NrbfPrimitiveType::Int64));
    WriteInt64(value);
}

// Both calls must use the same id, since the header's root id has to name the string. The text
// "hi" gives 17 header bytes, 8 for the string record and 1 for the message end.
std::string EncodeNrbfStringRoot(std::string_view utf8) {
    NrbfWriter writer;
    writer.WriteSerializationHeader(1);
    writer.WriteObjectString(1, utf8);
    writer.WriteMessageEnd();
    return writer.Bytes();
}

} // namespace pulley
