/*
 * Turns the playing voices into output frames in two passes: Mix adds each active voice's
 * resampled, faded and panned samples to a zeroed buffer, then runs the sum through the gliding
 * master gain and the limiter. Advance moves positions and fades on in one jump and writes no
 * samples. Start and Stop only set up state in the voice slots; the voices move when Mix or
 * Advance is called next. The step through a sound is worked out from the current output rate in
 * each of those calls, so a rate change also reaches voices already playing.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pulley {

namespace {

/// The master gain's time constant.
constexpr double kGainGlideSeconds = 0.005;
/// How close the glide comes before it lands on its target: -120 dB, far below any output's
/// resolution. Without it a muted mix would be never-ending specks (and denormal arithmetic).
constexpr float kGainLanding = 1e-6f;
/// The limiter's knee: samples under it pass unchanged.
constexpr float kLimiterKnee = 0.75f;

// The fade in output frames: 0.005 s at 48 000 Hz is 240. At least 1, because Mix divides by this
// count.
int StopFadeFrames(int rateHz) {
    return std::max(1, static_cast<int>(std::lround(Mixer::kStopFadeSeconds * rateHz)));
}

// The share of the distance to the target gain that is left after one frame. At 48 000 Hz it is
// exp(-1/240), about 0.9958, so after 240 frames (5 ms) some 37% of the distance remains.
float GlideFactor(int rateHz) {
    return static_cast<float>(std::exp(-1.0 / (kGainGlideSeconds * rateHz)));
}

float Limit(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude <= kLimiterKnee) {
        return x;
    }
    const float room = 1.0f - kLimiterKnee;
    const float limited = kLimiterKnee + room * std::tanh((magnitude - kLimiterKnee) / room);
    return std::copysign(limited, x);
}

// The cubic through x0 (t = 0) and x1 (t = 1) whose slopes there come from the neighbours on
// either side. At t = 0 it returns x0 exactly, so a sound played at the output rate with pitch 1
// passes through unaltered.
float Hermite(float xm1, float x0, float x1, float x2, float t) {
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}

/// Channel `channel` of frame `frame` of a sound `frames` long: silence outside a one-shot
/// sound, wrapped in a loop.
float Frame(const Sound& sound, std::ptrdiff_t frames, std::ptrdiff_t frame, int channel,
            bool loop) {
    if (loop) {
        frame %= frames;
        // The remainder of a negative number is negative or zero in C++: frame -1 of a 100-frame
        // loop stays -1 here and becomes 99, the frame that joins the seam.
        if (frame < 0) {
            frame += frames;
        }
    } else if (frame < 0 || frame >= frames) {
        return 0.0f;
    }
    return sound
        .samples[static_cast<std::size_t>(frame) * static_cast<std::size_t>(sound.channels) +
                 static_cast<std::size_t>(channel)];
}

// Needs frames of at least 1, which Start checks. Near either end the neighbours come from Frame,
// so a one-shot's last stretch curves towards silence while a loop's runs into its own beginning.
float Interpolate(const Sound& sound, std::ptrdiff_t frames, double position, int channel,
                  bool loop) {
    // Positions are never negative, so truncation is the floor (and far cheaper than a call).
    const auto i = static_cast<std::ptrdiff_t>(position);
    const auto t = static_cast<float>(position - static_cast<double>(i));
    // Inside the sound (nearly always) the four frames are read directly.
    if (i >= 1 && i + 2 < frames) {
        const auto stride = static_cast<std::ptrdiff_t>(sound.channels);
        const float* x = sound.samples.data() + (i - 1) * stride + channel;
        return Hermite(x[0], x[stride], x[2 * stride], x[3 * stride], t);
    }
    return Hermite(
        Frame(sound, frames, i - 1, channel, loop), Frame(sound, frames, i, channel, loop),
        Frame(sound, frames, i + 1, channel, loop), Frame(sound, frames, i + 2, channel, loop), t);
}

} // namespace

// The glide factor divides by the rate, so it is worked out only after the rate has been checked.
Mixer::Mixer(int outputRateHz, int voiceCount)
    : _outputRateHz(outputRateHz)
    , _gainGlide(0.0f)
    , _stopFadeFrames(StopFadeFrames(outputRateHz)) {
    if (outputRateHz < 1) {
        throw std::invalid_argument("a mixer needs an output rate of at least 1 Hz");
    }
    if (voiceCount < 1) {
        throw std::invalid_argument("a mixer needs at least one voice");
    }
    _voices.resize(static_cast<std::size_t>(voiceCount));
    _gainGlide = GlideFactor(outputRateHz);
}

// A fade under way keeps its remaining frame count, which can then be larger than the new
// _stopFadeFrames; Mix caps the ratio for that case.
void Mixer::SetOutputRateHz(int rateHz) {
    if (rateHz < 1) {
        throw std::invalid_argument("a mixer needs an output rate of at least 1 Hz");
    }
    _outputRateHz = rateHz;
    _gainGlide = GlideFactor(rateHz);
    _stopFadeFrames = StopFadeFrames(rateHz);
}

// The generation tells a slot's present voice from earlier ones: a handle {3, 7} finds nothing
// once slot 3 has been reused as generation 8.
const Mixer::Voice* Mixer::Find(VoiceId voice) const {
    if (!voice.IsValid() || voice.slot >= _voices.size()) {
        return nullptr;
    }
    const Voice& found = _voices[voice.slot];
    return found.active && found.generation == voice.generation ? &found : nullptr;
}

std::size_t Mixer::SlotForNewVoice() const {
    std::size_t best = 0;
    double bestRemaining = std::numeric_limits<double>::infinity();
    bool bestLoops = true;
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        const Voice& voice = _voices[i];
        if (!voice.active) {
            return i;
        }
        // Counted in output frames, so voices of different pitch and sample rate compare by the
        // time they have left. For a loop it is the rest of the current pass.
        const double remaining =
            (static_cast<double>(voice.sound->Frames()) - voice.position) / StepOf(voice);
        // A one-shot goes before any loop; among equals, the one closest to its end.
        if ((bestLoops && !voice.loop) || (bestLoops == voice.loop && remaining < bestRemaining)) {
            best = i;
            bestRemaining = remaining;
            bestLoops = voice.loop;
        }
    }
    return best;
}

VoiceId Mixer::Start(std::shared_ptr<const Sound> sound, VoiceParams params) {
    if (sound == nullptr || sound->Frames() == 0 || sound->sampleRateHz < 1 ||
        (sound->channels != 1 && sound->channels != 2)) {
        throw std::invalid_argument(
            "a voice needs a sound with frames, a rate and 1 or 2 channels");
    }
    // Written as negated range tests so that NaN, which fails every comparison, is refused too.
    if (!(params.volume >= 0.0f && params.volume <= 1.0f) || !(params.pitch > 0.0f) ||
        !std::isfinite(params.pitch) || !(params.pan >= -1.0f && params.pan <= 1.0f)) {
        throw std::invalid_argument("voice parameters out of range");
    }
    const std::size_t slot = SlotForNewVoice();
    Voice& voice = _voices[slot];
    // Read before the slot is cleared, so the count carries on and older handles to the slot stop
    // matching. It wraps to 1, since generation 0 means no voice.
    const std::uint32_t generation =
        voice.generation == std::numeric_limits<std::uint32_t>::max() ? 1 : voice.generation + 1;
    voice = Voice{};
    voice.sound = std::move(sound);
    voice.pitch = params.pitch;
    // Panning only turns down the far side. With volume 0.8 and pan 0.5 the left gain is 0.8 * 0.5
    // = 0.4 and the right stays at 0.8.
    voice.gainLeft = params.volume * std::min(1.0f, 1.0f - params.pan);
    voice.gainRight = params.volume * std::min(1.0f, 1.0f + params.pan);
    voice.loop = params.loop;
    voice.generation = generation;
    voice.active = true;
    return {static_cast<std::uint32_t>(slot), generation};
}

void Mixer::Stop(VoiceId id) {
    if (const Voice* found = Find(id)) {
        Voice& voice = _voices[id.slot];
        // A second Stop must not start the fade again, or the level would jump back up and the
        // voice would last longer. The voice counts as playing until the fade is over.
        if (found->fadeLeft < 0) {
            voice.fadeLeft = _stopFadeFrames;
        }
    }
}

void Mixer::StopAll() {
    for (Voice& voice : _voices) {
        if (voice.active && voice.fadeLeft < 0) {
            voice.fadeLeft = _stopFadeFrames;
        }
    }
}

bool Mixer::IsPlaying(VoiceId voice) const {
    return Find(voice) != nullptr;
}

int Mixer::PlayingCount() const {
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.active; }));
}

// Sets the target alone; Mix glides _gain towards it. Negative, infinite and NaN gains all become
// 0.
void Mixer::SetMasterGain(float gain) {
    _targetGain = std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
}

// Source frames per output frame: a 44 100 Hz sound at pitch 2 on a 48 000 Hz output steps by
// 1.8375.
double Mixer::StepOf(const Voice& voice) const {
    return static_cast<double>(voice.pitch) * voice.sound->sampleRateHz / _outputRateHz;
}

bool Mixer::Step(Voice& voice, double step, double frames) {
    voice.position += step;
    // Reaching 0 ends the voice, so a fade of 240 is heard at 240/240 down to 1/240 and never as a
    // silent frame.
    if (voice.fadeLeft >= 0 && --voice.fadeLeft <= 0) {
        return false;
    }
    if (voice.position >= frames) {
        if (!voice.loop) {
            return false;
        }
        // Keeps the fraction past the end, so the loop holds its pitch over the seam; fmod also
        // copes with a step longer than the whole sound.
        voice.position = std::fmod(voice.position, frames);
    }
    return true;
}

void Mixer::Mix(std::span<float> stereo) {
    const std::size_t frames = stereo.size() / 2;
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    for (Voice& voice : _voices) {
        if (!voice.active) {
            continue;
        }
        const Sound& sound = *voice.sound;
        const double step = StepOf(voice);
        const auto length = static_cast<std::ptrdiff_t>(sound.Frames());
        const bool stereoSound = sound.channels == 2;
        for (std::size_t f = 0; f < frames; ++f) {
            const float fade =
                voice.fadeLeft >= 0
                    ? std::min(1.0f, static_cast<float>(voice.fadeLeft) / _stopFadeFrames)
                    : 1.0f;
            const float left = Interpolate(sound, length, voice.position, 0, voice.loop);
            const float right =
                stereoSound ? Interpolate(sound, length, voice.position, 1, voice.loop) : left;
            stereo[2 * f] += fade * voice.gainLeft * left;
            stereo[2 * f + 1] += fade * voice.gainRight * right;
            if (!Step(voice, step, static_cast<double>(length))) {
                voice.active = false;
                // Lets go of the sample data at once. The local `sound` refers to it, so the loop
                // has to be left right after.
                voice.sound.reset();
                break;
            }
        }
    }
    for (std::size_t f = 0; f < frames; ++f) {
        // The glide runs once per output frame, even when no voice plays, and _gain carries over
        // to the next call, so the buffer size does not affect its speed. The gain comes before
        // the limiter, so a low master volume also keeps loud sums under the knee.
        _gain = _targetGain + (_gain - _targetGain) * _gainGlide;
        if (std::abs(_gain - _targetGain) < kGainLanding) {
            _gain = _targetGain;
        }
        stereo[2 * f] = Limit(stereo[2 * f] * _gain);
        stereo[2 * f + 1] = Limit(stereo[2 * f + 1] * _gain);
    }
    _renderedFrames += frames;
}

void Mixer::Advance(std::uint64_t frames) {
    for (Voice& voice : _voices) {
        if (!voice.active) {
            continue;
        }
        const double step = StepOf(voice);
        // Tested first, so the cast and subtraction below only see frames smaller than fadeLeft,
        // which fit an int.
        if (voice.fadeLeft >= 0 && static_cast<std::uint64_t>(voice.fadeLeft) <= frames) {
            voice.active = false;
        } else {
            if (voice.fadeLeft >= 0) {
                voice.fadeLeft -= static_cast<int>(frames);
            }
            const auto length = static_cast<double>(voice.sound->Frames());
            // One jump in place of `frames` calls to Step: 800 frames at a step of 1.5 move the
            // voice on by 1200 source frames.
            voice.position += step * static_cast<double>(frames);
            if (voice.position >= length) {
                if (voice.loop) {
                    voice.position = std::fmod(voice.position, length);
                } else {
                    voice.active = false;
                }
            }
        }
        if (!voice.active) {
            voice.sound.reset();
        }
    }
    // Nothing is heard here, so the gain goes straight to its target without a glide.
    _gain = _targetGain;
    _renderedFrames += frames;
}

} // namespace pulley
