// SdlAudioDevice: SDL2's audio output as an AudioDevice: the default output device, playing
// interleaved stereo 32-bit float frames that SDL's callback pulls from the audio server.
//
// Implements:
//   init/shutdown  SDL's audio subsystem and one output device for the object's lifetime (RAII);
//                  attached to the server when opened, detached after SDL has closed it (which
//                  waits for a callback in progress), so destroy it before the server's world
//   pump           none: SDL's audio thread (desktop) or the browser's audio callback (SDL's
//                  Emscripten driver) calls AudioServer::Render for each buffer
//   pause          SDL_PauseAudioDevice; SDL plays silence meanwhile
//
// It needs nothing of SDL but its audio, so a build without the window backend (the web build)
// can use it as it is. SDL's driver is its own choice unless SDL_AUDIODRIVER names one ("disk"
// writes the stream to the file named by SDL_DISKAUDIOFILE, which the tests read).
#pragma once

#include "engine/audio/audio_device.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pulley {

class AudioServer;

struct SdlAudioSettings {
    /// Frames a second asked for; SDL may open another rate, which the mixer then takes.
    int sampleRateHz = 48000;
    /// Frames per buffer (a power of two): about 11 ms at 48 kHz. Browsers want 1024 or more.
    int bufferFrames = 512;
};

class SdlAudioDevice final : public AudioDevice {
public:
    /// Opens the default output device and attaches it to `server`. Returns nullptr after one
    /// warning when SDL has no audio or no device to play on (a machine without a sound card):
    /// the game then plays on silently, its sounds still recorded.
    static std::unique_ptr<SdlAudioDevice> Open(AudioServer& server,
                                                SdlAudioSettings settings = {});
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int SampleRateHz() const override { return _rateHz; }
    void SetPaused(bool paused) override;
    /// "SDL <driver>, <rate> Hz, <frames>-frame buffers".
    std::string Describe() const override;
    /// Frames per buffer SDL opened with.
    int BufferFrames() const { return _bufferFrames; }
    /// SDL's own answer: the device is paused (plays silence).
    bool IsPaused() const;

    /// Only Open can make one, so only Open makes devices.
    class Passkey {
        friend class SdlAudioDevice;
        Passkey() = default;
    };
    SdlAudioDevice(Passkey, AudioServer& server, std::uint32_t id, int rateHz, int bufferFrames,
                   std::string driver);

private:
    static void Callback(void* user, std::uint8_t* stream, int bytes);

    AudioServer& _server;
    std::uint32_t _id;
    int _rateHz;
    int _bufferFrames;
    std::string _driver;
};

} // namespace pulley
