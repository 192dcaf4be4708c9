// AudioServer: a world's sound: the sounds it has loaded, the voices playing them, the master
// volume and mute, pauses, and the record of what it started.
//
// Sections: sounds (Load, HasSound), voices (Play, Stop, IsPlaying), output (master volume, mute,
// pause), record (Recorder), device side (AttachDevice, Render).
//
// Sounds are named: "launch" is "<sound folder>/launch.wav" (wav_reader.h), loaded on its first
// Load or Play. A file that is missing or that the reader refuses gives one warning naming it
// and the reason; the sound then stays silent for the run and says nothing more, so the game
// plays on without it.
//
// Threads: everything here is for the main thread except Render, which the attached device
// calls from its own; the mixer between them is guarded by one mutex, held for a Play, a Stop or
// one buffer's mix. Without a device the server moves its voices on by the world's unscaled
// clock in the render phase, so a headless world's sounds end when they would have been heard.
//
//   AudioServerDefinition audio;
//   audio.files = &DefaultFileSystem();
//   audio.soundFolder = contentFolder / "sounds";
//   world.EmplaceServer<AudioServer>(world, audio);
//   world.GetServer<AudioServer>().Play("launch", {.volume = 0.8f, .pitch = 1.1f});
#pragma once

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_recorder.h"
#include "engine/audio/mixer.h"
#include "engine/core/file_system.h"
#include "engine/core/world.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace pulley {

struct AudioServerDefinition {
    /// Where sound files are read; nullptr (the default) for a world without sound files, whose
    /// sounds are all silent without a warning (benchmarks, tools).
    FileSystem* files = nullptr;
    /// The folder of "<name>.wav" files.
    std::filesystem::path soundFolder;
    /// Voices that can play at once (default 32).
    int voiceCount = 32;
    /// The output rate until a device brings its own (default 48 000).
    int outputRateHz = 48000;
    /// Records the recorder keeps (default 4096).
    std::size_t recordsKept = 4096;
};

struct PlayParams {
    /// Gain 0..1 (clamped; NaN counts as 0). Default 1.
    float volume = 1.0f;
    /// Playback speed 1/8..8 (clamped; NaN counts as 1): 2 is an octave up. Default 1.
    float pitch = 1.0f;
    /// -1 left .. 1 right (clamped; NaN counts as 0). Default 0, both sides.
    float pan = 0.0f;
    /// Plays until stopped. A loop starts even while the output is muted or paused, so it is
    /// heard once that ends; a one-shot asked for then is dropped. Default false.
    bool loop = false;
};

/// Why the output is paused; it plays again once no reason holds.
enum class AudioPause : std::uint32_t {
    /// The window lost the keyboard focus.
    Focus = 1u << 0,
    /// The app went to the background (mobile).
    Background = 1u << 1,
    /// The browser has not seen the first touch, click or key yet.
    UserGesture = 1u << 2,
};

class AudioServer : public Server {
public:
    /// Throws std::invalid_argument for a definition with no voices or an output rate under 1.
    explicit AudioServer(World& world, AudioServerDefinition definition = {});
    ~AudioServer() override;
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // --- Sounds -------------------------------------------------------------------------------

    /// Loads the sound `name` unless already tried; true when it can be heard. A failure is
    /// warned about once. Throws std::invalid_argument for a name that is not a bare file name
    /// of letters, digits, '_' and '-'.
    bool Load(std::string_view name);
    /// True when `name` is loaded and can be heard (false before its Load).
    bool HasSound(std::string_view name) const;
    /// The length of a loaded sound in seconds; 0 for one that is silent or not loaded.
    double LengthSeconds(std::string_view name) const;

    // --- Voices -------------------------------------------------------------------------------

    /// Starts the sound (loading it first if needed) and records it. Returns no voice, recording
    /// nothing, when the sound is silent, or for a one-shot while muted or paused. Throws as
    /// Load does for a bad name.
    VoiceId Play(std::string_view name, PlayParams params = {});
    /// Fades the voice out over 5 ms; nothing for a voice that has ended.
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    int PlayingCount() const;

    // --- Output -------------------------------------------------------------------------------

    /// 0..1 (clamped; NaN counts as 0). Default 1.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _masterVolume; }
    void SetMuted(bool muted);
    bool IsMuted() const { return _muted; }
    /// Sets or clears one reason for pausing; the device is paused while any reason holds.
    void SetPaused(AudioPause reason, bool paused);
    bool IsPaused() const { return _pauseReasons != 0; }
    bool IsPausedFor(AudioPause reason) const;

    // --- Record -------------------------------------------------------------------------------

    const AudioRecorder& Recorder() const { return _recorder; }
    AudioRecorder& Recorder() { return _recorder; }

    // --- Device side --------------------------------------------------------------------------

    /// Makes `device` the output: the mixer takes its rate and the device its pause state.
    /// Throws std::logic_error when another device is attached.
    void AttachDevice(AudioDevice& device);
    /// Call before the device stops pulling for good; nothing when it is not the attached one.
    void DetachDevice(AudioDevice& device);
    const AudioDevice* Device() const { return _device; }
    int OutputRateHz() const;
    /// Output frames mixed (or, without a device, counted off the clock) so far.
    std::uint64_t RenderedFrames() const;
    /// Mixes `frames` interleaved stereo frames into `stereo`. Called by the device, on any
    /// thread.
    void Render(float* stereo, std::size_t frames);

private:
    void ApplyGain();
    void AdvanceWithoutDevice();

    World& _world;
    AudioServerDefinition _definition;
    /// Every name tried; null for a silent one.
    std::map<std::string, std::shared_ptr<const Sound>, std::less<>> _sounds;
    mutable std::mutex _mixerMutex;
    Mixer _mixer;
    AudioRecorder _recorder;
    AudioDevice* _device = nullptr;
    float _masterVolume = 1.0f;
    bool _muted = false;
    std::uint32_t _pauseReasons = 0;
    double _lastUnscaledSeconds = 0.0;
    int _renderPhaseId = 0;
};

/// "Focus", "Background" or "UserGesture".
std::string_view AudioPauseName(AudioPause reason);

} // namespace pulley
