/*
 * Turns a profile's layers into a camera offset by summing scaled Perlin samples axis by axis.
 * EvaluateNoise runs SumLayers once for position and once for rotation, and SumLayers asks Sample
 * for one value per layer and axis with a nonzero amplitude. No state is kept between calls, so
 * equal arguments give equal offsets and time may jump or run backwards.
 */
#include "engine/render/noise_profile.h"

#include "engine/core/field_codec.h"

#include <algorithm>
#include <cmath>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wsign-compare"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace pulley {

namespace {

// stb_perlin repeats every 256 units along each axis (wrap 0); sampling positions are kept in
// [0, 256) so float precision does not wear away as noise time grows.
constexpr double kPeriod = 256.0;

// Perlin noise is 0 on every lattice point, so the streams are kept off integer lanes.
float Sample(double x, int channel, std::size_t layer, int axis) {
    // std::fmod keeps the sign of x, so a negative position needs one period added: -10 becomes
    // 246.
    const double wrapped = std::fmod(x, kPeriod);
    // Channel 0 uses lanes 0.5, 17.5 and 34.5 and channel 1 uses 51.5, 68.5 and 85.5, so no two
    // axes read the same line of noise.
    const float lane = 0.5f + 17.0f * static_cast<float>(channel * 3 + axis);
    // The remainder keeps depth at or below 245.5, inside one period; layer 50 therefore shares
    // its stream with layer 0.
    const float depth = 0.5f + 5.0f * static_cast<float>(layer % 50);
    const float n = stb_perlin_noise3(
        static_cast<float>(wrapped < 0.0 ? wrapped + kPeriod : wrapped), lane, depth, 0, 0, 0);
    // The limits from Bound count on no sample passing 1 in magnitude.
    return std::clamp(n, -1.0f, 1.0f);
}

Vector3 SumLayers(const std::vector<NoiseLayer>& layers, int channel, double time, float seed) {
    Vector3 sum(0.0f);
    for (std::size_t l = 0; l < layers.size(); ++l) {
        for (int axis = 0; axis < 3; ++axis) {
            const float amplitude = layers[l].amplitude[axis];
            if (amplitude == 0.0f) {
                continue;
            }
            // A frequency of 0 leaves x at the seed, which gives a constant offset rather than
            // none.
            const double x = time * static_cast<double>(layers[l].frequency[axis]) + seed;
            sum[axis] += amplitude * Sample(x, channel, l, axis);
        }
    }
    return sum;
}

Vector3 Bound(const std::vector<NoiseLayer>& layers) {
    Vector3 bound(0.0f);
    for (const NoiseLayer& layer : layers) {
        bound += glm::abs(layer.amplitude);
    }
    return bound;
}

} // namespace

void NoiseLayer::Describe(FieldTable<NoiseLayer>& fields) {
    fields.Field("amplitude", &NoiseLayer::amplitude).Field("frequency", &NoiseLayer::frequency);
}

void NoiseProfile::Describe(FieldTable<NoiseProfile>& fields) {
    fields.Field("position", &NoiseProfile::position).Field("rotation", &NoiseProfile::rotation);
}

Vector3 NoiseProfile::PositionBound() const {
    return Bound(position);
}

Vector3 NoiseProfile::RotationBound() const {
    return Bound(rotation);
}

NoiseOffset EvaluateNoise(const NoiseProfile& profile, double noiseTimeSeconds, float amplitudeGain,
                          float seed) {
    if (amplitudeGain == 0.0f) {
        return {};
    }
    return {SumLayers(profile.position, 0, noiseTimeSeconds, seed) * amplitudeGain,
            SumLayers(profile.rotation, 1, noiseTimeSeconds, seed) * amplitudeGain};
}

} // namespace pulley
