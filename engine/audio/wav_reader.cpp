/*
 * Decodes a WAV image held in memory into float samples by walking its chunks once. DecodeWav
 * checks the RIFF header, has ReadFormat turn the format chunk into a Format, and then converts
 * the first data chunk through SampleAt and returns. The format has to come first because it gives
 * the sample size used to read the data. Each refusal goes through Refuse, which throws, so a
 * caller gets a complete Sound or none.
 */
#include "engine/audio/wav_reader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace pulley {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Both limits are themselves accepted.
constexpr int kMinRateHz = 8000;
constexpr int kMaxRateHz = 192000;

// Being noreturn lets DecodeWav end in a call to it without a return value.
[[noreturn]] void Refuse(const std::string& reason) {
    throw SoundFormatError(reason);
}

// WAV numbers are little-endian. Putting them together byte by byte works on any host and at any
// alignment: 0x44 0xAC reads as 0xAC44, 44 100.
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, since a top byte of 128 or more shifted by 24 would not
// fit an int.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Once ReadFormat has returned one, blockBytes is channels times bytes per sample, from 1 to 8, so
// DecodeWav can divide by it.
struct Format {
    bool isFloat = false;
    int channels = 0;
    int rateHz = 0;
    int bits = 0;
    std::size_t blockBytes = 0;
};

// Needs `size` readable bytes at p; DecodeWav has checked that the chunk lies within the file. The
// byte rate at offset 8 is passed over and not compared with the other fields.
Format ReadFormat(const unsigned char* p, std::size_t size) {
    if (size < 16) {
        Refuse("the format chunk is " + std::to_string(size) + " bytes, fewer than 16");
    }
    Format format;
    std::uint16_t tag = U16(p);
    format.channels = U16(p + 2);
    const std::uint32_t rate = U32(p + 4);
    format.blockBytes = U16(p + 12);
    format.bits = U16(p + 14);
    if (tag == kFormatExtensible) {
        // 40 bytes are the 16 plain ones, the 2-byte extension size and the 22-byte extension it
        // must announce.
        if (size < 40 || U16(p + 16) < 22) {
            Refuse("the extensible format chunk is too short");
        }
        // The sub-format GUID starts with the plain format tag.
        tag = U16(p + 24);
    }
    if (tag == kFormatFloat) {
        format.isFloat = true;
        if (format.bits != 32) {
            Refuse("float samples of " + std::to_string(format.bits) + " bits (only 32)");
        }
    } else if (tag == kFormatPcm) {
        if (format.bits != 8 && format.bits != 16 && format.bits != 24 && format.bits != 32) {
            Refuse("integer samples of " + std::to_string(format.bits) + " bits");
        }
    } else {
        Refuse("sample format " + std::to_string(tag) + " (only PCM and float)");
    }
    if (format.channels != 1 && format.channels != 2) {
        Refuse(std::to_string(format.channels) + " channels (only mono and stereo)");
    }
    // Compared while still unsigned, so a huge rate is refused before the cast to int could make
    // it negative.
    if (rate < static_cast<std::uint32_t>(kMinRateHz) ||
        rate > static_cast<std::uint32_t>(kMaxRateHz)) {
        Refuse("a rate of " + std::to_string(rate) + " frames a second");
    }
    format.rateHz = static_cast<int>(rate);
    // 16-bit stereo needs 2 * 2 = 4 bytes a frame. DecodeWav steps by bits / 8, so a block with
    // padding would put its reads out of place.
    const std::size_t expected =
        static_cast<std::size_t>(format.channels) * static_cast<std::size_t>(format.bits / 8);
    if (format.blockBytes != expected) {
        Refuse("a block of " + std::to_string(format.blockBytes) +
               " bytes where the format needs " + std::to_string(expected));
    }
    return format;
}

float SampleAt(const unsigned char* p, const Format& format) {
    switch (format.bits) {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 about
        // 0.992.
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
    case 24: {
        std::int32_t value = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        // Extends the 24-bit sign: the bytes FF FF FF read as 16 777 215, and taking away 16 777
        // 216 leaves -1.
        if ((value & 0x800000) != 0) {
            value -= 0x1000000;
        }
        return static_cast<float>(value) / 8388608.0f;
    }
    // ReadFormat lets no other size through, so this is 32 bits, float or integer.
    default: {
        const std::uint32_t raw = U32(p);
        if (format.isFloat) {
            float value = 0.0f;
            std::memcpy(&value, &raw, sizeof value);
            if (!std::isfinite(value)) {
                Refuse("a float sample that is not finite");
            }
            // Float files may exceed full scale; the mixer expects -1..1.
            return value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
        }
        return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(raw)) /
                                  2147483648.0);
    }
    }
}

} // namespace

Sound DecodeWav(std::string_view bytes) {
    if (bytes.size() > kMaxWavBytes) {
        Refuse("the file is " + std::to_string(bytes.size()) + " bytes, more than " +
               std::to_string(kMaxWavBytes));
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The length test comes first, as the comparisons and the size field below read the first 12
    // bytes.
    if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0) {
        Refuse("not a WAV file (no RIFF header)");
    }
    if (std::memcmp(data + 8, "WAVE", 4) != 0) {
        Refuse("a RIFF file that is not WAVE");
    }
    // The header's size leaves out its own first 8 bytes. In 64 bits a claim near 4 GiB cannot
    // wrap round to a small number. Bytes after riffEnd are ignored.
    const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(U32(data + 4));
    if (riffEnd > bytes.size()) {
        Refuse("truncated: the RIFF header claims " + std::to_string(riffEnd) +
               " bytes, the file has " + std::to_string(bytes.size()));
    }
    std::optional<Format> format;
    std::size_t at = 12;
    // A tail too short for a chunk header (under 8 bytes) ends the walk without an error.
    while (at + 8 <= riffEnd) {
        const unsigned char* header = data + at;
        const std::uint64_t size = U32(header + 4);
        const std::size_t body = at + 8;
        if (body + size > riffEnd) {
            Refuse("truncated: the '" + std::string(reinterpret_cast<const char*>(header), 4) +
                   "' chunk claims " + std::to_string(size) + " bytes past the end");
        }
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (format) {
                Refuse("two format chunks");
            }
            format = ReadFormat(data + body, static_cast<std::size_t>(size));
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!format) {
                Refuse("sound data before its format chunk");
            }
            if (size % format->blockBytes != 0) {
                Refuse("sound data of " + std::to_string(size) + " bytes, not whole frames");
            }
            const std::size_t frames = static_cast<std::size_t>(size) / format->blockBytes;
            if (frames == 0) {
                Refuse("no sound data");
            }
            // At 48 000 Hz the limit is 2 880 000 frames. For the largest formats kMaxWavBytes is
            // reached first: 192 000 Hz stereo in 32 bits fits only about 16 seconds.
            if (static_cast<double>(frames) > kMaxWavSeconds * format->rateHz) {
                Refuse("longer than " + std::to_string(static_cast<int>(kMaxWavSeconds)) +
                       " seconds");
            }
            Sound sound;
            sound.sampleRateHz = format->rateHz;
            sound.channels = format->channels;
            // Single samples, not frames: channels are already interleaved in the file as Sound
            // wants them, so one straight pass will do.
            const std::size_t count = frames * static_cast<std::size_t>(format->channels);
            const std::size_t step = static_cast<std::size_t>(format->bits / 8);
            sound.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                sound.samples[i] = SampleAt(data + body + i * step, *format);
            }
            // Chunks after the first data chunk are not looked at.
            return sound;
        }
        // An odd chunk is followed by a pad byte its size leaves out: with a body at 20 and a size
        // of 5 the next header is at 26. A missing pad at the very end just ends the loop.
        at = body + static_cast<std::size_t>(size) + static_cast<std::size_t>(size & 1u);
    }
    Refuse(format ? "no data chunk" : "no format chunk");
}

} // namespace pulley
