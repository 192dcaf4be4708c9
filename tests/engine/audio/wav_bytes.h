// WAV files built byte by byte for the audio tests: a valid file of any layout the reader knows,
// and the pieces to damage one.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pulley::testing {

inline void PutU16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

inline std::string Chunk(const char id[4], const std::string& body) {
    std::string out(id, 4);
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}

/// A "fmt " chunk body: format tag (1 PCM, 3 float), channels, rate, bits.
inline std::string FormatBody(std::uint16_t tag, int channels, int rateHz, int bits) {
    std::string body;
    PutU16(body, tag);
    PutU16(body, static_cast<std::uint32_t>(channels));
    PutU32(body, static_cast<std::uint32_t>(rateHz));
    PutU32(body, static_cast<std::uint32_t>(rateHz * channels * bits / 8));
    PutU16(body, static_cast<std::uint32_t>(channels * bits / 8));
    PutU16(body, static_cast<std::uint32_t>(bits));
    return body;
}

/// RIFF/WAVE around the given chunks.
inline std::string Riff(const std::string& chunks) {
    std::string out = "RIFF";
    PutU32(out, static_cast<std::uint32_t>(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

/// 16-bit PCM samples as bytes.
inline std::string Pcm16(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (const std::int16_t s : samples) {
        PutU16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

inline std::string Float32(const std::vector<float>& samples) {
    std::string out;
    for (const float s : samples) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, &s, sizeof raw);
        PutU32(out, raw);
    }
    return out;
}

/// A mono 16-bit file at `rateHz` holding `samples`.
inline std::string MonoWav16(const std::vector<std::int16_t>& samples, int rateHz = 48000) {
    return Riff(Chunk("fmt ", FormatBody(1, 1, rateHz, 16)) + Chunk("data", Pcm16(samples)));
}

/// `frames` frames of a constant 16-bit value: easy to find in a mix.
inline std::string ConstantWav(int frames, std::int16_t value = 16384, int rateHz = 48000) {
    return MonoWav16(std::vector<std::int16_t>(static_cast<std::size_t>(frames), value), rateHz);
}

} // namespace pulley::testing
