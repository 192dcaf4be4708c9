/*
 * Feeds NrbfReader short byte strings built by hand and checks the text it returns or the exact
 * message of the NrbfFormatError it throws. Each reader starts at byte 0 of its own buffer and
 * moves forward as it reads. The positions in the messages therefore depend on the reads made
 * before the failing one.
 */
#include "engine/core/nrbf_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace pulley {
namespace {

TEST(NrbfReader, ReadsSevenBitLengths) {
    // The length is stored seven bits at a time, low group first, with the high bit set when
    // another byte follows: 0xAC gives 44 and 0x02 gives 2 * 128, together 300.
    const std::string bytes = std::string("\xAC\x02", 2) + std::string(300, 'z');
    NrbfReader reader(bytes);
    EXPECT_EQ(reader.ReadLengthPrefixedString(), std::string(300, 'z'));
    EXPECT_TRUE(reader.AtEnd());
}

TEST(NrbfReader, RefusesStringsThatAreNotUtf8) {
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {std::string("\x02"
                     "a\xFF",
                     3),
         "a byte that never starts a character"},
        {std::string("\x04"
                     "caf\xC3",
                     5),
         "a character cut short"},
        {std::string("\x02\xC0\xAF", 3), "an overlong form of '/'"},
        {std::string("\x03\xED\xA0\x80", 4), "a surrogate"},
    };
    for (const auto& c : cases) {
        NrbfReader reader(c.bytes);
        try {
            reader.ReadLengthPrefixedString();
            ADD_FAILURE() << "accepted " << c.why;
        } catch (const NrbfFormatError& error) {
            // Byte 0 is where the length prefix starts, not where the bad character is.
            EXPECT_STREQ(error.what(), "a string that is not UTF-8 at byte 0") << c.why;
        }
    }
    const std::string utf8("\x05"
                           "caf\xC3\xA9",
                           6);
    NrbfReader valid(utf8);
    EXPECT_EQ(valid.ReadLengthPrefixedString(), "caf\xC3\xA9");
}

TEST(NrbfReader, NamesTheByteWhereReadingStopped) {
    // The explicit size keeps the leading zero byte, and the split literal stops \x24 from
    // absorbing the hex digits after it. 0x24 announces 36 bytes, but only 8 follow.
    const std::string cut("\x00\x24"
                          "0f8fad5b",
                          10);
    NrbfReader reader(cut);
    reader.ReadByte();
    try {
        reader.ReadLengthPrefixedBytes();
        FAIL();
    } catch (const NrbfFormatError& error) {
        EXPECT_STREQ(error.what(), "truncated stream: a string needs 36 bytes, 8 left at byte 2");
    }
    const std::string unknown("\x30", 1);
    NrbfReader record(unknown);
    try {
        record.ReadRecordType();
        FAIL();
    } catch (const NrbfFormatError& error) {
        EXPECT_STREQ(error.what(), "unknown record type 0x30 at byte 0");
    }
}

} // namespace
} // namespace pulley
