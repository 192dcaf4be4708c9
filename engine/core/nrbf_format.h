// MS-NRBF (the .NET binary object serialization format): the constants and errors shared by the
// reader and the writer.
//
// A stream is a serialization header record, then records, then a message-end record; all
// integers are little-endian and strings are UTF-8 with a 7-bit variable-length byte count.
// Pulley reads and writes only the object graphs the game stores, never arbitrary types: a
// string root (the installation id file) and class graphs such as the list of events
// (nrbf_graph.h); class names are data to compare, never types to load. The record and type codes
// below are the full set of the format.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pulley {

enum class NrbfRecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

/// How a class record declares each member's type.
enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class NrbfPrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// How a class member or an array element is typed (MemberTypeInfo, or the element type of a
/// BinaryArray): the binary type plus its additional information.
struct NrbfMemberType {
    NrbfBinaryType binaryType = NrbfBinaryType::Object;
    /// For Primitive and PrimitiveArray.
    NrbfPrimitiveType primitiveType = NrbfPrimitiveType::Int32;
    /// For SystemClass and Class: the class's full name.
    std::string className;
    /// For Class: the id of the BinaryLibrary record of its library.
    std::int32_t libraryId = 0;

    static NrbfMemberType Primitive(NrbfPrimitiveType type) {
        NrbfMemberType member;
        member.binaryType = NrbfBinaryType::Primitive;
        member.primitiveType = type;
        return member;
    }
    static NrbfMemberType String() {
        NrbfMemberType member;
        member.binaryType = NrbfBinaryType::String;
        return member;
    }
    static NrbfMemberType Object() { return {}; }
    static NrbfMemberType ObjectArray() {
        NrbfMemberType member;
        member.binaryType = NrbfBinaryType::ObjectArray;
        return member;
    }
    static NrbfMemberType SystemClass(std::string name) {
        NrbfMemberType member;
        member.binaryType = NrbfBinaryType::SystemClass;
        member.className = std::move(name);
        return member;
    }
    static NrbfMemberType Class(std::string name, std::int32_t libraryId) {
        NrbfMemberType member;
        member.binaryType = NrbfBinaryType::Class;
        member.className = std::move(name);
        member.libraryId = libraryId;
        return member;
    }

    friend bool operator==(const NrbfMemberType&, const NrbfMemberType&) = default;
};

/// A class's metadata as a class record declares it: its full name, its library (0 for a system
/// class of the runtime's core library, which has no library record), member names and types.
struct NrbfClassMetadata {
    std::string name;
    std::int32_t libraryId = 0;
    std::vector<std::string> memberNames;
    std::vector<NrbfMemberType> memberTypes;

    friend bool operator==(const NrbfClassMetadata&, const NrbfClassMetadata&) = default;
};

/// The only format version there is: 1.0.
inline constexpr std::int32_t kNrbfMajorVersion = 1;
inline constexpr std::int32_t kNrbfMinorVersion = 0;
/// The header id of a stream without header objects.
inline constexpr std::int32_t kNrbfNoHeaders = -1;

/// A stream that cannot be decoded: truncated, malformed, an unsupported record. The message
/// names the byte offset where decoding stopped.
class NrbfFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A well-formed stream whose root object is not of the type the caller expects.
class NrbfTypeMismatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pulley
