/*
 * Keeps a running noise clock and a random seed, and turns them into a camera offset on request.
 * Awake draws the seed and joins the render server's list, Advance moves the clock, and Offset
 * only reads both. OnDestroy leaves the list again.
 */
#include "engine/render/camera_noise.h"

#include "engine/core/field_codec.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render_server.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

void CheckGain(float gain, const char* what) {
    if (!std::isfinite(gain)) {
        throw std::invalid_argument(std::string("a camera noise ") + what + " must be finite");
    }
}

} // namespace

void CameraNoise::Describe(FieldTable<CameraNoise>& fields) {
    fields.Field("_profile", &CameraNoise::_profile)
        .Field("_amplitudeGain", &CameraNoise::_amplitudeGain)
        .Field("_frequencyGain", &CameraNoise::_frequencyGain);
}

void CameraNoise::SetAmplitudeGain(float gain) {
    CheckGain(gain, "amplitude gain");
    _amplitudeGain = gain;
}

void CameraNoise::SetFrequencyGain(float gain) {
    // Checked before it is stored: one NaN or infinite gain would spoil the clock, which Advance
    // only ever adds to.
    CheckGain(gain, "frequency gain");
    _frequencyGain = gain;
}

NoiseOffset CameraNoise::Offset() const {
    if (!IsActiveAndEnabled()) {
        return {};
    }
    return EvaluateNoise(_profile, _noiseTimeSeconds, _amplitudeGain, _seed);
}

void CameraNoise::Advance(float deltaSeconds) {
    // A step of 0.02 s at gain 2 adds 0.04; a negative gain runs the clock backwards.
    _noiseTimeSeconds += static_cast<double>(deltaSeconds) * _frequencyGain;
}

void CameraNoise::Awake() {
    _seed = GetRandom().Range(0.0f, 256.0f);
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Add(*this);
    }
}

void CameraNoise::OnDestroy() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Remove(*this);
    }
}

} // namespace pulley
