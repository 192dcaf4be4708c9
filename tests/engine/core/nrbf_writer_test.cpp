/*
 * Compares the bytes NrbfWriter produces with layouts worked out by hand. Each case writes records
 * into a fresh writer, takes its accumulated bytes and compares them as hexadecimal text, so a
 * mismatch shows up as readable digits. The cases run from the small building blocks, such as
 * integers and length prefixes, to class, array and null records. Arguments that no record can
 * express are expected to throw std::invalid_argument.
 */
#include "engine/core/nrbf_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace pulley {
namespace {

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        // char may be signed, and a negative value shifted right would index before the digit
        // table. As unsigned, 0xFF gives 15 and 15, hence "FF".
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}

TEST(EncodeNrbfStringRoot, WritesTheSixtyByteInstallationIdFile) {
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string bytes = EncodeNrbfStringRoot(id);
    // Laid out by hand from the record layout: header record, string record, message end.
    const std::string expected = std::string("\x00", 1) + // record type: serialization header
                                 std::string("\x01\x00\x00\x00", 4) + // root id 1
                                 std::string("\xFF\xFF\xFF\xFF", 4) + // header id -1
                                 std::string("\x01\x00\x00\x00", 4) + // major version 1
                                 std::string("\x00\x00\x00\x00", 4) + // minor version 0
                                 "\x06" +                             // BinaryObjectString
                                 std::string("\x01\x00\x00\x00", 4) + // object id 1
                                 "\x24" +                             // 36 bytes follow
                                 id + "\x0B";                         // the text, message end
    // 17 header bytes, 1 + 4 + 1 before the text, 36 of text and 1 end byte make 60.
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(Hex(bytes), Hex(expected));
    EXPECT_EQ(Hex(bytes.substr(0, 9)), "0001000000FFFFFFFF");
}

TEST(NrbfWriter, WritesLengthsInSevenBitGroups) {
    // Lengths on both sides of each step: 127 is the last to fit one byte, 128 needs a second (80
    // 01), and 16384 = 2^14 needs a third.
    const struct {
        std::size_t length;
        const char* prefix;
    } cases[] = {
        {0, "00"}, {127, "7F"}, {128, "8001"}, {300, "AC02"}, {16384, "808001"},
    };
    for (const auto& c : cases) {
        NrbfWriter writer;
        writer.WriteLengthPrefixedString(std::string(c.length, 'x'));
        // Cutting the text off the end leaves the length prefix alone.
        EXPECT_EQ(Hex(writer.Bytes().substr(0, writer.Bytes().size() - c.length)), c.prefix)
            << c.length;
    }
}

TEST(NrbfWriter, WritesLittleEndianIntegers) {
    NrbfWriter writer;
    writer.WriteInt32(0x01020304);
    // -2 is 0xFFFFFFFE in two's complement, so its low byte FE comes first.
    writer.WriteInt32(-2);
    writer.WriteInt64(0x0102030405060708);
    EXPECT_EQ(Hex(writer.Bytes()), "04030201FEFFFFFF0807060504030201");
    // Object id 0 is refused, matching the reader, which rejects a stream that uses it.
    EXPECT_THROW(writer.WriteObjectString(0, "x"), std::invalid_argument);
}

} // namespace
} // namespace pulley

namespace pulley {
namespace {

// Needs a name other than Hex: unnamed namespaces within one translation unit are the same
// namespace, so a second Hex with this signature would be a redefinition.
std::string HexOf(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        text += kHex[static_cast<unsigned char>(c) >> 4];
        text += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    return text;
}

TEST(NrbfWriter, WritesClassRecordsWithTheirMemberTypes) {
    NrbfClassMetadata metadata;
    metadata.name = "C";
    metadata.libraryId = 2;
    metadata.memberNames = {"a", "b"};
    // Types pair with memberNames by position. In the output all type bytes come first (00 04),
    // followed by the extra information for each in the same order: 08 for Int32, then "D" with
    // its library id.
    metadata.memberTypes = {NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                            NrbfMemberType::Class("D", 2)};
    NrbfWriter writer;
    writer.WriteClassWithMembersAndTypes(5, metadata);
    // 05, id 5, "C", 2 members "a" "b", types Primitive Class, then Int32 and ("D", library 2),
    // then the library id.
    EXPECT_EQ(HexOf(writer.Bytes()), "05"
                                     "05000000"
                                     "0143"
                                     "02000000"
                                     "0161"
                                     "0162"
                                     "0004"
                                     "08"
                                     "0144"
                                     "02000000"
                                     "02000000");
    // Library id 0 selects record 04 in place of 05 and drops the trailing four-byte id. The
    // member of class "D" keeps its own library id, so the difference is exactly 4 bytes.
    metadata.libraryId = 0;
    NrbfWriter system;
    system.WriteClassWithMembersAndTypes(5, metadata);
    EXPECT_EQ(HexOf(system.Bytes()).substr(0, 2), "04") << "a system class";
    EXPECT_EQ(system.Bytes().size(), writer.Bytes().size() - 4) << "without a library id";
}

TEST(NrbfWriter, WritesRunsOfNullsInTheShortestRecord) {
    // One null has a record of its own without a count, 2 to 255 take a one-byte count, and from
    // 256 the count is a four-byte little-endian integer: 00 01 00 00.
    const std::pair<int, std::string> cases[] = {
        {1, "0A"}, {2, "0D02"}, {255, "0DFF"}, {256, "0E00010000"}};
    for (const auto& [count, hex] : cases) {
        NrbfWriter writer;
        writer.WriteNullRun(count);
        EXPECT_EQ(HexOf(writer.Bytes()), hex) << count;
    }
    NrbfWriter writer;
    // An empty run has no record, so a caller must skip the call when there are no nulls.
    EXPECT_THROW(writer.WriteNullRun(0), std::invalid_argument);
}

TEST(NrbfWriter, WritesSingleDimensionArraysAndTypedPrimitives) {
    NrbfWriter writer;
    // Expected bytes in order: record 07, id 3, array kind 00, rank 1, length 4, member type 03
    // and its class name "S". Each typed primitive then takes record byte 08, a primitive type
    // byte and the value; the 08 here is a record type, unlike the Int32 type code in the class
    // record above.
    writer.WriteSingleBinaryArray(3, 4, NrbfMemberType::SystemClass("S"));
    writer.WriteMemberPrimitiveInt64(-2);
    writer.WriteMemberPrimitiveBoolean(true);
    EXPECT_EQ(HexOf(writer.Bytes()), "07"
                                     "03000000"
                                     "00"
                                     "01000000"
                                     "04000000"
                                     "03"
                                     "0153"
                                     "08"
                                     "09"
                                     "FEFFFFFFFFFFFFFF"
                                     "08"
                                     "01"
                                     "01");
}

} // namespace
} // namespace pulley
