// Mixer: sums the playing voices into interleaved stereo float frames at the output rate.
//
// A voice plays one Sound from its start with a volume, a pitch (playback speed: 2 is an octave
// up and half as long) and a pan, once or looping. Sounds of any rate are resampled with
// four-point Hermite interpolation; mono sounds go to both sides. The sum passes through the
// master gain, which glides to a new value over about 5 ms so a mute or a volume change does not
// click, and a soft limiter that leaves everything under 0.75 alone and never exceeds 1.
//
// Voices are value handles (slot and generation): a handle of a voice that ended answers
// "not playing" even when its slot plays another. When every voice is busy, a new one takes the
// slot of the voice closest to its end (looping voices last).
//
// Not thread-safe: the audio server locks it against the device's thread.
#pragma once

#include "engine/audio/sound.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace pulley {

/// A playing voice; the default value names none.
struct VoiceId {
    std::uint32_t slot = 0;
    /// 0 for no voice; counts the slot's uses otherwise.
    std::uint32_t generation = 0;

    bool IsValid() const { return generation != 0; }
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

struct VoiceParams {
    /// Gain, 0..1.
    float volume = 1.0f;
    /// Playback speed, > 0; 1 plays the sound as made.
    float pitch = 1.0f;
    /// -1 left only, 0 both sides at full gain, 1 right only.
    float pan = 0.0f;
    bool loop = false;
};

class Mixer {
public:
    /// How long a stopped voice takes to fade out, at any output rate.
    static constexpr double kStopFadeSeconds = 0.005;

    /// Throws std::invalid_argument for a rate under 1 or no voices.
    explicit Mixer(int outputRateHz = 48000, int voiceCount = 32);

    int OutputRateHz() const { return _outputRateHz; }
    /// The rate the output is played at; playing voices keep their pitch. Throws
    /// std::invalid_argument for a rate under 1.
    void SetOutputRateHz(int rateHz);

    /// Starts `sound` (which must have frames and a rate) from its first frame at the next mixed
    /// frame. Throws std::invalid_argument for an empty sound or parameters out of range.
    VoiceId Start(std::shared_ptr<const Sound> sound, VoiceParams params);
    /// Fades the voice out (kStopFadeSeconds); nothing for a voice that has ended.
    void Stop(VoiceId voice);
    void StopAll();
    /// True until the voice has played to its end (a loop: until stopped) or faded out.
    bool IsPlaying(VoiceId voice) const;
    int PlayingCount() const;

    /// The gain the sum is multiplied by, >= 0 (the output glides to it).
    void SetMasterGain(float gain);
    float MasterGain() const { return _targetGain; }

    /// Writes `stereo.size() / 2` frames (left, right) and moves every voice on by as many.
    void Mix(std::span<float> stereo);
    /// Moves every voice on by `frames` as if they had been mixed, writing nothing (a world with
    /// no output device still lets its sounds end on time).
    void Advance(std::uint64_t frames);
    /// Output frames mixed or advanced so far: a voice started now is heard from this frame.
    std::uint64_t RenderedFrames() const { return _renderedFrames; }

private:
    struct Voice {
        std::shared_ptr<const Sound> sound;
        /// Source frames from the sound's start.
        double position = 0.0;
        float pitch = 1.0f;
        float gainLeft = 1.0f;
        float gainRight = 1.0f;
        bool loop = false;
        /// Frames of fade left; -1 while not stopping.
        int fadeLeft = -1;
        std::uint32_t generation = 0;
        bool active = false;
    };

    const Voice* Find(VoiceId voice) const;
    std::size_t SlotForNewVoice() const;
    double StepOf(const Voice& voice) const;
    /// Moves a voice `frames` long on by one output frame; false when it has ended.
    static bool Step(Voice& voice, double step, double frames);

    int _outputRateHz;
    std::vector<Voice> _voices;
    float _gain = 1.0f;
    float _targetGain = 1.0f;
    float _gainGlide;
    int _stopFadeFrames;
    std::uint64_t _renderedFrames = 0;
};

} // namespace pulley
