/*
 * Checks decoding of NRBF byte streams held in std::string. Round trips feed the writer's output
 * straight back to the reader, while hand-built streams cover layouts that the writer is not asked
 * for here. Malformed input has to surface as NrbfFormatError, and two cases also pin the message
 * with its byte offset. Literals with embedded zero bytes are passed with an explicit length,
 * because std::string would otherwise stop at the first zero.
 */
#include "engine/core/nrbf_reader.h"
#include "engine/core/nrbf_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace pulley {
namespace {

// 36 characters, so its encoded file has 17 header + 1 type + 4 id + 1 length + 36 text + 1 end =
// 60 bytes. The cut points below depend on this.
const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A header for root 1, then `records`.
std::string Stream(const std::string& records) {
    return std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17) +
           records;
}

TEST(DecodeNrbfStringRoot, ReadsWhatTheWriterWrites) {
    // The empty text has a zero length byte, 300 characters need a two-byte length, and the last
    // text holds a two-byte UTF-8 character.
    for (const std::string& text :
         {kId, std::string(), std::string(300, 'a'), std::string("caf\xC3\xA9")}) {
        EXPECT_EQ(DecodeNrbfStringRoot(EncodeNrbfStringRoot(text)), text);
    }
}

TEST(DecodeNrbfStringRoot, ReadsAnyStringRootWithoutReformatting) {
    // Another tool's file: root id 7, a text that is no UUID at all.
    const std::string bytes =
        std::string("\x00\x07\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17) +
        std::string("\x06\x07\x00\x00\x00\x05 ABC \x0B", 12);
    EXPECT_EQ(DecodeNrbfStringRoot(bytes), " ABC ");
}

TEST(DecodeNrbfStringRoot, ReplacesMalformedUtf8) {
    EXPECT_EQ(DecodeNrbfStringRoot(Stream(std::string("\x06\x01\x00\x00\x00\x02"
                                                      "a\xFF\x0B",
                                                      9))),
              "a\xEF\xBF\xBD");
}

TEST(DecodeNrbf, IgnoresBytesAfterTheMessageEnd) {
    EXPECT_EQ(DecodeNrbfStringRoot(EncodeNrbfStringRoot("x") + "trailing"), "x");
}

TEST(DecodeNrbf, RefusesStreamsItCannotDecode) {
    // Cutting at 59 drops just the end byte, and cutting at 30 leaves 7 of the 36 text bytes.
    const std::string good = EncodeNrbfStringRoot(kId);
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {"", "an empty file"},
        {std::string(60, '\0'), "a zero-filled file (version 0.0)"},
        {good.substr(0, 59), "no message end"},
        {good.substr(0, 30), "cut inside the text"},
        {good.substr(0, 10), "cut inside the header"},
        {"\x06" + good.substr(1), "no serialization header first"},
        {Stream(std::string("\x06\x02\x00\x00\x00\x01x\x0B", 8)), "the root id names no object"},
        {Stream(std::string("\x06\x00\x00\x00\x00\x01x\x0B", 8)), "object id 0"},
        {Stream(std::string("\x06\x01\x00\x00\x00\x01x\x06\x01\x00\x00\x00\x01y\x0B", 15)),
         "an id used twice"},
        {Stream(std::string("\x06\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x0F", 10)),
         "a length past 2^31 - 1"},
        {Stream(std::string("\x06\x01\x00\x00\x00\x80\x80\x80\x80\x80\x01", 11)),
         "a length of six bytes"},
        {Stream(std::string("\x06\x01\x00\x00\x00\xFF\xFF\xFF\x07", 9)),
         "a length far beyond the stream (no allocation for it)"},
        {Stream("\x05"), "a class record, which this reader does not support"},
        {Stream("\x30"), "an undefined record type"},
        {std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x02\x00\x00\x00\x00\x00\x00\x00", 17) +
             good.substr(17),
         "format version 2.0"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(DecodeNrbf(c.bytes), NrbfFormatError) << c.why;
    }
}

TEST(DecodeNrbf, NamesTheByteWhereDecodingStopped) {
    try {
        // The text starts at byte 17 + 1 + 4 + 1 = 23, and 30 - 23 = 7 bytes remain.
        DecodeNrbf(EncodeNrbfStringRoot(kId).substr(0, 30));
        FAIL();
    } catch (const NrbfFormatError& error) {
        EXPECT_STREQ(error.what(), "truncated stream: a string needs 36 bytes, 7 left at byte 23");
    }
    try {
        // Byte 17 is the first one after the header.
        DecodeNrbf(Stream("\x30"));
        FAIL();
    } catch (const NrbfFormatError& error) {
        EXPECT_STREQ(error.what(), "unknown record type 0x30 at byte 17");
    }
}

TEST(NrbfReader, ReadsSevenBitLengths) {
    // 300 is 2 * 128 + 44: the low group 44 (0x2C) gets the continuation bit and becomes AC, then
    // 02 follows.
    const std::string bytes = std::string("\xAC\x02", 2) + std::string(300, 'z');
    NrbfReader reader(bytes);
    EXPECT_EQ(reader.ReadLengthPrefixedString(), std::string(300, 'z'));
    EXPECT_TRUE(reader.AtEnd());
}

} // namespace
} // namespace pulley
