// Sound: one decoded sound, ready to mix: 32-bit float samples in -1..1, interleaved by channel.
#pragma once

#include <cstddef>
#include <vector>

namespace pulley {

struct Sound {
    /// Frames per second, as the file was made (the mixer resamples to its output rate).
    int sampleRateHz = 0;
    /// 1 (mono) or 2 (left, right).
    int channels = 1;
    /// `Frames() * channels` values.
    std::vector<float> samples;

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double LengthSeconds() const {
        return sampleRateHz > 0 ? static_cast<double>(Frames()) / sampleRateHz : 0.0;
    }
};

} // namespace pulley
