// The mixer's cost: one 512-frame buffer (10.7 ms of output at 48 kHz) with N voices of a
// 22 050 Hz mono sound, as the game's sounds are, resampled to 48 kHz.
#include "engine/audio/mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

std::shared_ptr<const pulley::Sound> Tone() {
    auto sound = std::make_shared<pulley::Sound>();
    sound->sampleRateHz = 22050;
    sound->samples.resize(22050);
    for (std::size_t i = 0; i < sound->samples.size(); ++i) {
        sound->samples[i] =
            0.1f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 22050.0));
    }
    return sound;
}

void BM_MixBuffer(benchmark::State& state) {
    const auto voices = static_cast<int>(state.range(0));
    pulley::Mixer mixer(48000, voices);
    const auto tone = Tone();
    for (int i = 0; i < voices; ++i) {
        mixer.Start(tone, {.pitch = 1.0f + 0.01f * static_cast<float>(i), .loop = true});
    }
    std::vector<float> buffer(2 * 512);
    for (auto _ : state) {
        mixer.Mix(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);

} // namespace

BENCHMARK_MAIN();
