// DecodeWav: the sound files the game ships, RIFF/WAVE, read strictly.
//
// Accepted: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 bits (also in the
// WAVE_FORMAT_EXTENSIBLE wrapper), mono or stereo, 8 000 to 192 000 frames a second, at most
// kMaxWavSeconds long. Chunks other than "fmt " and "data" are skipped (padded to even sizes as
// RIFF requires). Anything else (a truncated chunk, a data chunk before its format, a float that
// is not finite, a size that does not add up) is refused with the reason.
#pragma once

#include "engine/audio/sound.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace pulley {

/// A WAV file the reader refuses; what() is the reason ("not a WAV file (no RIFF header)").
class SoundFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The longest sound accepted, in seconds: sound effects and jingles, not music streams.
inline constexpr double kMaxWavSeconds = 60.0;
/// The largest file accepted: a minute of 48 kHz stereo 32-bit samples, and its headers.
inline constexpr std::size_t kMaxWavBytes = 24u * 1024u * 1024u;

/// Decodes a whole file. Throws SoundFormatError.
Sound DecodeWav(std::string_view bytes);

} // namespace pulley
