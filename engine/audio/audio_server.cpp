/*
 * Loads sounds by name, starts them as mixer voices and supplies the mixed output to a device, or
 * lets voices run out by the world's clock when none is attached. Play goes through Load, which
 * caches each result, then starts a voice and records it. The device's thread enters through
 * Render, so every use of the mixer takes _mixerMutex. The sound cache, recorder, pause bits and
 * device pointer are used without that lock and must stay on the game's side.
 */
#include "engine/audio/audio_server.h"

#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace pulley {

namespace {

constexpr float kMinPitch = 0.125f;
constexpr float kMaxPitch = 8.0f;

// The name becomes part of a file path in Load, so separators and dots are refused: "ui/click" and
// "click.wav" both throw, "click_2" passes.
void CheckName(std::string_view name) {
    const bool bare = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
    if (!bare) {
        throw std::invalid_argument("not a sound name: '" + std::string(name) + "'");
    }
}

// std::clamp would hand a NaN straight back, because its comparisons are false; infinities do
// clamp to the bounds.
float Clamped(float value, float low, float high, float ifNan) {
    return std::isnan(value) ? ifNan : std::clamp(value, low, high);
}

/// The file, read up to one byte past the largest sound accepted (so a huge one is refused
/// without reading it all).
std::string ReadBounded(FileSystem& files, const std::filesystem::path& path) {
    const std::unique_ptr<ReadStream> stream = files.OpenForRead(path);
    std::string bytes;
    char buffer[16384];
    // A file of exactly kMaxWavBytes is still read to its end. A larger one stops after the block
    // that crosses the limit, so the result exceeds it by at most one buffer, 16384 bytes.
    while (bytes.size() <= kMaxWavBytes) {
        const std::size_t got = stream->Read(buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    return bytes;
}

} // namespace

std::string_view AudioPauseName(AudioPause reason) {
    switch (reason) {
    case AudioPause::Focus:
        return "Focus";
    case AudioPause::Background:
        return "Background";
    case AudioPause::UserGesture:
        return "UserGesture";
    }
    // Reached for a value outside the enumerators, such as two reasons combined.
    return "unknown";
}

// The mixer and recorder read _definition because the parameter has been moved from, so
// _definition must stay declared ahead of them. Starting from the world's current time keeps the
// first advance from counting time before the server existed.
AudioServer::AudioServer(World& world, AudioServerDefinition definition)
    : _world(world)
    , _definition(std::move(definition))
    , _mixer(_definition.outputRateHz, _definition.voiceCount)
    , _recorder(_definition.recordsKept)
    , _lastUnscaledSeconds(world.GetClock().UnscaledTimeAsDouble()) {
    _renderPhaseId = _world.AddPhaseCallback(FramePhase::Render, "audio.advance",
                                             [this] { AdvanceWithoutDevice(); });
}

// The callback captures `this`, so it has to go before the server does; the world must therefore
// outlive the server.
AudioServer::~AudioServer() {
    _world.RemovePhaseCallback(_renderPhaseId);
}

// --- Sounds -----------------------------------------------------------------------------------

bool AudioServer::Load(std::string_view name) {
    CheckName(name);
    if (const auto found = _sounds.find(name); found != _sounds.end()) {
        // A null entry is a load that failed earlier. It is not tried again, so a missing file is
        // read and warned about once.
        return found->second != nullptr;
    }
    std::shared_ptr<const Sound> sound;
    if (_definition.files != nullptr) {
        const std::filesystem::path path = _definition.soundFolder / (std::string(name) + ".wav");
        try {
            sound = std::make_shared<const Sound>(DecodeWav(ReadBounded(*_definition.files, path)));
        } catch (const FileError& e) {
            Log::Warning("Sound '" + std::string(name) + "' is silent: " + e.what());
        } catch (const SoundFormatError& e) {
            Log::Warning("Sound '" + std::string(name) + "' is silent: '" + path.generic_string() +
                         "' cannot be played: " + e.what());
        }
    }
    // Taken before the move below, which leaves `sound` null.
    const bool heard = sound != nullptr;
    _sounds.emplace(std::string(name), std::move(sound));
    return heard;
}

bool AudioServer::HasSound(std::string_view name) const {
    const auto found = _sounds.find(name);
    return found != _sounds.end() && found->second != nullptr;
}

double AudioServer::LengthSeconds(std::string_view name) const {
    const auto found = _sounds.find(name);
    return found != _sounds.end() && found->second != nullptr ? found->second->LengthSeconds()
                                                              : 0.0;
}

// --- Voices -----------------------------------------------------------------------------------

VoiceId AudioServer::Play(std::string_view name, PlayParams params) {
    if (!Load(name)) {
        return {};
    }
    // A one-shot asked for while muted or paused is dropped, not postponed. A loop starts
    // regardless, so it is there to be heard once sound returns.
    if (!params.loop && (_muted || IsPaused())) {
        return {};
    }
    VoiceParams voice;
    // The recorder gets these clamped values, not the requested ones: pitch 0 becomes 0.125, a NaN
    // volume becomes silence and a NaN pitch plays at 1.
    voice.volume = Clamped(params.volume, 0.0f, 1.0f, 0.0f);
    voice.pitch = Clamped(params.pitch, kMinPitch, kMaxPitch, 1.0f);
    voice.pan = Clamped(params.pan, -1.0f, 1.0f, 0.0f);
    voice.loop = params.loop;
    VoiceId id;
    std::uint64_t outputFrame = 0;
    {
        // One lock spans both calls, so the device cannot render in between and outputFrame is
        // exactly the count at which the voice started. The lookup cannot miss, as Load returned
        // true.
        const std::lock_guard lock(_mixerMutex);
        id = _mixer.Start(_sounds.find(name)->second, voice);
        outputFrame = _mixer.RenderedFrames();
    }
    const Clock& clock = _world.GetClock();
    _recorder.Add({std::string(name), clock.FrameCount(), clock.UnscaledTimeAsDouble(),
                   voice.volume, voice.pitch, voice.pan, voice.loop, outputFrame});
    return id;
}

void AudioServer::Stop(VoiceId voice) {
    const std::lock_guard lock(_mixerMutex);
    _mixer.Stop(voice);
}

void AudioServer::StopAll() {
    const std::lock_guard lock(_mixerMutex);
    _mixer.StopAll();
}

bool AudioServer::IsPlaying(VoiceId voice) const {
    const std::lock_guard lock(_mixerMutex);
    return _mixer.IsPlaying(voice);
}

int AudioServer::PlayingCount() const {
    const std::lock_guard lock(_mixerMutex);
    return _mixer.PlayingCount();
}

// --- Output -----------------------------------------------------------------------------------

void AudioServer::ApplyGain() {
    const std::lock_guard lock(_mixerMutex);
    // Muting leaves _masterVolume alone, so unmuting restores the volume, including one set while
    // muted.
    _mixer.SetMasterGain(_muted ? 0.0f : _masterVolume);
}

void AudioServer::SetMasterVolume(float volume) {
    _masterVolume = Clamped(volume, 0.0f, 1.0f, 0.0f);
    ApplyGain();
}

void AudioServer::SetMuted(bool muted) {
    _muted = muted;
    ApplyGain();
}

// Each reason has its own bit, so clearing Focus leaves Background standing. The device is told
// only when the overall answer changes, not for every reason that comes or goes.
void AudioServer::SetPaused(AudioPause reason, bool paused) {
    const bool was = IsPaused();
    const auto bit = static_cast<std::uint32_t>(reason);
    _pauseReasons = paused ? (_pauseReasons | bit) : (_pauseReasons & ~bit);
    if (IsPaused() != was && _device != nullptr) {
        _device->SetPaused(IsPaused());
    }
}

bool AudioServer::IsPausedFor(AudioPause reason) const {
    return (_pauseReasons & static_cast<std::uint32_t>(reason)) != 0;
}

// --- Device side ------------------------------------------------------------------------------

void AudioServer::AttachDevice(AudioDevice& device) {
    // Attaching the same device again is allowed and picks up its rate anew.
    if (_device != nullptr && _device != &device) {
        throw std::logic_error("the audio server already has a device (" + _device->Describe() +
                               ")");
    }
    {
        const std::lock_guard lock(_mixerMutex);
        _mixer.SetOutputRateHz(device.SampleRateHz());
    }
    _device = &device;
    // Pause changes made while no device was attached reached nobody, so the present state is
    // passed on here.
    _device->SetPaused(IsPaused());
}

void AudioServer::DetachDevice(AudioDevice& device) {
    // Detaching a device that is not the attached one does nothing, so it cannot cut off another.
    if (_device != &device) {
        return;
    }
    _device = nullptr;
    // The clock takes over from here.
    _lastUnscaledSeconds = _world.GetClock().UnscaledTimeAsDouble();
}

int AudioServer::OutputRateHz() const {
    const std::lock_guard lock(_mixerMutex);
    return _mixer.OutputRateHz();
}

std::uint64_t AudioServer::RenderedFrames() const {
    const std::lock_guard lock(_mixerMutex);
    return _mixer.RenderedFrames();
}

// `stereo` must hold frames * 2 floats. The device's thread waits here while a game call holds the
// mutex, so work under that lock should stay short.
void AudioServer::Render(float* stereo, std::size_t frames) {
    const std::lock_guard lock(_mixerMutex);
    _mixer.Mix(std::span<float>(stereo, frames * 2));
}

void AudioServer::AdvanceWithoutDevice() {
    const double now = _world.GetClock().UnscaledTimeAsDouble();
    const double last = _lastUnscaledSeconds;
    // Updated before the early return, so time spent paused or with a device is not made up in one
    // jump later.
    _lastUnscaledSeconds = now;
    if (_device != nullptr || IsPaused() || now <= last) {
        return;
    }
    const std::lock_guard lock(_mixerMutex);
    const double rate = _mixer.OutputRateHz();
    // Subtracting floored totals, not flooring each step, keeps fractions from being lost. At rate
    // 1000 and times 0, 0.0166 and 0.0333 this gives 16 then 17, 33 in all; flooring each step
    // would give 32.
    const auto frames =
        static_cast<std::uint64_t>(std::floor(now * rate) - std::floor(last * rate));
    _mixer.Advance(frames);
}

} // namespace pulley
