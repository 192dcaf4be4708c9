#include "engine/core/nrbf_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace pulley {
namespace {

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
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
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(Hex(bytes), Hex(expected));
    EXPECT_EQ(Hex(bytes.substr(0, 9)), "0001000000FFFFFFFF");
}

TEST(NrbfWriter, WritesLengthsInSevenBitGroups) {
    const struct {
        std::size_t length;
        const char* prefix;
    } cases[] = {
        {0, "00"}, {127, "7F"}, {128, "8001"}, {300, "AC02"}, {16384, "808001"},
    };
    for (const auto& c : cases) {
        NrbfWriter writer;
        writer.WriteLengthPrefixedString(std::string(c.length, 'x'));
        EXPECT_EQ(Hex(writer.Bytes().substr(0, writer.Bytes().size() - c.length)), c.prefix)
            << c.length;
    }
}

TEST(NrbfWriter, WritesLittleEndianIntegers) {
    NrbfWriter writer;
    writer.WriteInt32(0x01020304);
    writer.WriteInt32(-2);
    writer.WriteInt64(0x0102030405060708);
    EXPECT_EQ(Hex(writer.Bytes()), "04030201FEFFFFFF0807060504030201");
    EXPECT_THROW(writer.WriteObjectString(0, "x"), std::invalid_argument);
}

} // namespace
} // namespace pulley
