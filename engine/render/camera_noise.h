// CameraNoise: the Perlin noise channel of a virtual camera (a camera shake).
//
// Put it on the virtual camera's object; VirtualCamera::Noise finds it. Its noise time advances
// every frame, in the cameras phase, by the scaled frame time times the frequency gain, so the
// shake pauses with the game and a change of frequency gain changes the speed without a jump.
// Authored fields: "_profile" (a NoiseProfile, see noise_profile.h), "_amplitudeGain" (default 1),
// "_frequencyGain" (default 1), "enabled" (a disabled channel adds nothing).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/render/noise_profile.h"

namespace pulley {

class CameraNoise : public Behaviour {
public:
    static void Describe(FieldTable<CameraNoise>& fields);

    const NoiseProfile& Profile() const { return _profile; }
    void SetProfile(NoiseProfile profile) { _profile = std::move(profile); }

    /// Multiplies every amplitude of the profile; 0 means no shake at all. Any finite value
    /// (std::invalid_argument otherwise).
    float AmplitudeGain() const { return _amplitudeGain; }
    void SetAmplitudeGain(float gain);
    /// Multiplies the speed at which noise time runs. Any finite value.
    float FrequencyGain() const { return _frequencyGain; }
    void SetFrequencyGain(float gain);

    /// Seconds of noise time so far.
    double NoiseTimeSeconds() const { return _noiseTimeSeconds; }
    /// The offset the channel adds now: zero while disabled or inactive, or at amplitude gain 0.
    NoiseOffset Offset() const;

protected:
    /// Picks where this channel samples the noise from the world's random numbers, and registers.
    void Awake() override;
    void OnDestroy() override;

private:
    friend class RenderServer;
    /// Runs noise time on by deltaSeconds times the frequency gain.
    void Advance(float deltaSeconds);

    NoiseProfile _profile;
    float _amplitudeGain = 1.0f;
    float _frequencyGain = 1.0f;
    double _noiseTimeSeconds = 0.0;
    float _seed = 0.0f;
};

} // namespace pulley
