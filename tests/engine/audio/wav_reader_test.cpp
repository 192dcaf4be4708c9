/*
 * Decodes WAV files held in strings and compares the resulting Sound, or the error, with what the
 * bytes should give. The helpers of wav_bytes.h assemble the files from chunks, so each test can
 * vary one part of an otherwise regular file. Two parameterised suites carry most of the cases:
 * one feeds the same four samples in different sample formats, the other feeds damaged files and
 * looks for the reason in the SoundFormatError message.
 */
#include "engine/audio/wav_reader.h"
#include "tests/engine/audio/wav_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pulley {
namespace {

using namespace pulley::testing;

// Samples are divided by 32768, so -32768 becomes exactly -1 while 32767 stays just below 1. The
// results are exact in a float, which allows comparing with equality.
TEST(DecodeWav, ReadsMono16BitPcmAsFloatsInMinusOneToOne) {
    const Sound sound = DecodeWav(MonoWav16({0, 16384, -32768, 32767}, 22050));
    EXPECT_EQ(sound.sampleRateHz, 22050);
    EXPECT_EQ(sound.channels, 1);
    ASSERT_EQ(sound.Frames(), 4u);
    EXPECT_EQ(sound.samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));
    EXPECT_DOUBLE_EQ(sound.LengthSeconds(), 4.0 / 22050);
}

// One sample format, with the same audio encoded in it.
struct Layout {
    const char* name;
    std::uint16_t tag;
    int bits;
    std::string data; // two frames of stereo: -0.5, 0.5, 0.25, -0.25

    // GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
    // instead of the raw bytes of the struct.
    friend void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }
};

class DecodeWavLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(DecodeWavLayout, EveryLayoutGivesTheSameSamples) {
    const Layout& layout = GetParam();
    const std::string file = Riff(Chunk("fmt ", FormatBody(layout.tag, 2, 44100, layout.bits)) +
                                  Chunk("data", layout.data));
    const Sound sound = DecodeWav(file);
    EXPECT_EQ(sound.channels, 2);
    ASSERT_EQ(sound.Frames(), 2u);
    const std::vector<float> expected = {-0.5f, 0.5f, 0.25f, -0.25f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The tolerance is one step of the coarsest format, 8 bits, where neighbouring values lie
        // 1/128 apart.
        EXPECT_NEAR(sound.samples[i], expected[i], 1.0 / 128) << layout.name << " sample " << i;
    }
}

// Takes ints so that values above 127 can be listed without a narrowing error. Zeros are kept, as
// the string is built by push_back and not from a C string.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// 8-bit WAV samples are unsigned around 128, so 64 stands for (64 - 128) / 128 = -0.5. The wider
// PCM formats are signed and little-endian, lowest byte first. The last argument turns each name
// into a part of the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DecodeWavLayout,
    ::testing::Values(
        Layout{"pcm8", 1, 8, Bytes({64, 192, 160, 96})},
        Layout{"pcm16", 1, 16, Pcm16({-16384, 16384, 8192, -8192})},
        Layout{"pcm24", 1, 24, Bytes({0, 0, 0xC0, 0, 0, 0x40, 0, 0, 0x20, 0, 0, 0xE0})},
        Layout{"pcm32", 1, 32, Bytes({0, 0, 0, 0xC0, 0, 0, 0, 0x40, 0, 0, 0, 0x20, 0, 0, 0, 0xE0})},
        Layout{"float32", 3, 32, Float32({-0.5f, 0.5f, 0.25f, -0.25f})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeWav, SkipsOtherChunksWithTheirPaddingAndReadsTheExtensibleWrapper) {
    // The tag 0xFFFE says that the real format follows in an extension. The 22 bytes announced are
    // 2 for valid bits, 4 for the mask and 16 for the sub-format, which makes the body 40 bytes
    // long.
    std::string format = FormatBody(0xFFFE, 1, 48000, 16);
    PutU16(format, 22);  // extension size
    PutU16(format, 16);  // valid bits
    PutU32(format, 0x4); // channel mask
    PutU16(format, 1);   // sub-format: PCM
    // Fills the rest of the 16-byte sub-format. The decoder has to pick the format from its first
    // two bytes and accept these as they are.
    format += std::string(14, '\x01');
    // "odd" has three bytes, so Chunk adds a padding byte that its size field does not count. A
    // reader that ignored the padding would look for the next chunk one byte too early.
    const std::string file = Riff(Chunk("LIST", "odd") + Chunk("fmt ", format) +
                                  Chunk("fact", "1234") + Chunk("data", Pcm16({16384})));
    const Sound sound = DecodeWav(file);
    EXPECT_EQ(sound.samples, std::vector<float>{0.5f});
}

TEST(DecodeWav, FloatSamplesBeyondFullScaleAreClamped) {
    const std::string file =
        Riff(Chunk("fmt ", FormatBody(3, 1, 48000, 32)) + Chunk("data", Float32({2.0f, -3.0f})));
    EXPECT_EQ(DecodeWav(file).samples, (std::vector<float>{1.0f, -1.0f}));
}

// A file that must be refused, and why.
struct Damage {
    const char* name;
    std::string file;
    const char* reason; // a part of the message

    friend void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }
};

class DecodeWavRefuses : public ::testing::TestWithParam<Damage> {};

TEST_P(DecodeWavRefuses, WithTheReason) {
    const Damage& damage = GetParam();
    try {
        DecodeWav(damage.file);
        // FAIL returns from the test, so the check in the handler runs only for a real
        // SoundFormatError. An exception of another type is not caught here and fails the test
        // too.
        FAIL() << "expected a SoundFormatError";
    } catch (const SoundFormatError& e) {
        EXPECT_NE(std::string(e.what()).find(damage.reason), std::string::npos)
            << "expected '" << damage.reason << "' in '" << e.what() << "'";
    }
}

// A valid file of 52 bytes: 12 of RIFF header, 24 of format chunk and 16 of data chunk. The
// damaged variants are cut or patched from it.
std::string Good() {
    return MonoWav16({1, 2, 3, 4});
}

// Works on its own copy. The position must lie inside the file; 8 is the first letter of "WAVE",
// after "RIFF" and the four size bytes.
std::string WithByte(std::string file, std::size_t at, char value) {
    file[at] = value;
    return file;
}

// The first sample is valid, so the decoder must check beyond the first one to find the NaN.
std::string Nan() {
    return Riff(Chunk("fmt ", FormatBody(3, 1, 48000, 32)) +
                Chunk("data", Float32({0.0f, std::numeric_limits<float>::quiet_NaN()})));
}

// Several cases fix the order of the checks. The huge file has no RIFF header either, yet its size
// must be the reason given. In "chunkPastTheEnd" the explicit length 4 keeps the zero bytes, so
// the chunk claims 255 bytes and none follow. "halfFrame" has three samples for two channels, one
// and a half frames. "tooLong" is one byte per frame at 8000 Hz, so 8000 * 61 bytes last 61
// seconds.
INSTANTIATE_TEST_SUITE_P(
    Damages, DecodeWavRefuses,
    ::testing::Values(
        Damage{"empty", "", "no RIFF header"},
        Damage{"text", "this is not a sound at all", "no RIFF header"},
        Damage{"notWave", WithByte(Good(), 8, 'X'), "not WAVE"},
        Damage{"truncated", Good().substr(0, Good().size() - 3), "truncated"},
        Damage{"chunkPastTheEnd",
               Riff(Chunk("fmt ", FormatBody(1, 1, 48000, 16)) + "data" +
                    std::string("\xff\0\0\0", 4)),
               "past the end"},
        Damage{"dataFirst",
               Riff(Chunk("data", Pcm16({1})) + Chunk("fmt ", FormatBody(1, 1, 48000, 16))),
               "before its format"},
        Damage{"noData", Riff(Chunk("fmt ", FormatBody(1, 1, 48000, 16))), "no data chunk"},
        Damage{"noFormat", Riff(Chunk("LIST", "abcd")), "no format chunk"},
        Damage{"twoFormats",
               Riff(Chunk("fmt ", FormatBody(1, 1, 48000, 16)) +
                    Chunk("fmt ", FormatBody(1, 1, 48000, 16)) + Chunk("data", Pcm16({1}))),
               "two format chunks"},
        Damage{"shortFormat", Riff(Chunk("fmt ", "abc") + Chunk("data", Pcm16({1}))),
               "fewer than 16"},
        Damage{"adpcm",
               Riff(Chunk("fmt ", FormatBody(2, 1, 48000, 16)) + Chunk("data", Pcm16({1}))),
               "sample format 2"},
        Damage{"threeChannels",
               Riff(Chunk("fmt ", FormatBody(1, 3, 48000, 16)) + Chunk("data", Pcm16({1, 2, 3}))),
               "3 channels"},
        Damage{"rateZero", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 16)) + Chunk("data", Pcm16({1}))),
               "rate of 0"},
        Damage{"bits12",
               Riff(Chunk("fmt ", FormatBody(1, 1, 48000, 12)) + Chunk("data", Pcm16({1}))),
               "12 bits"},
        Damage{"float16",
               Riff(Chunk("fmt ", FormatBody(3, 1, 48000, 16)) + Chunk("data", Pcm16({1}))),
               "only 32"},
        Damage{"halfFrame",
               Riff(Chunk("fmt ", FormatBody(1, 2, 48000, 16)) + Chunk("data", Pcm16({1, 2, 3}))),
               "not whole frames"},
        Damage{"emptyData", Riff(Chunk("fmt ", FormatBody(1, 1, 48000, 16)) + Chunk("data", "")),
               "no sound data"},
        Damage{"tooLong",
               Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 8)) +
                    Chunk("data", std::string(8000 * 61, '\x80'))),
               "longer than 60 seconds"},
        Damage{"huge", std::string(kMaxWavBytes + 1, 'R'), "more than"},
        Damage{"nan", Nan(), "not finite"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pulley
