// Sound files are read from the content folder, which a modder or a damaged install can change:
// any bytes must give a sound that mixes or one SoundFormatError.
#include "engine/audio/mixer.h"
#include "engine/audio/wav_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto sound = std::make_shared<const pulley::Sound>(pulley::DecodeWav(bytes));
        for (const float sample : sound->samples) {
            if (!(sample >= -1.0f && sample <= 1.0f)) {
                std::abort();
            }
        }
        // A decoded sound must mix without harm, at an odd pitch too.
        pulley::Mixer mixer(48000, 2);
        mixer.Start(sound, {});
        mixer.Start(sound, {.pitch = 3.7f, .pan = 0.5f, .loop = true});
        std::vector<float> out(2 * 256);
        mixer.Mix(out);
        for (const float v : out) {
            if (!std::isfinite(v) || std::fabs(v) > 1.0f) {
                std::abort();
            }
        }
    } catch (const pulley::SoundFormatError&) {
    }
    return 0;
}
