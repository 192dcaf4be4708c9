// AudioDevice: the backend boundary of the audio server. A device plays what the server mixes:
// it calls AudioServer::Render from its own thread (SDL's audio thread on the desktop, the
// browser's audio callback on the web) for interleaved stereo float frames at SampleRateHz.
//
// A device is owned by its backend, attached to the server once it can play and detached before
// it closes (engine/platform/sdl_audio/sdl_audio_device.h does both). With no device attached the
// server lets its sounds run out by the game's clock instead, so a headless world behaves the same.
#pragma once

#include <string>

namespace pulley {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Frames a second the device plays; fixed while it is attached.
    virtual int SampleRateHz() const = 0;
    /// Stops pulling frames (the device plays silence) or resumes.
    virtual void SetPaused(bool paused) = 0;
    /// What plays the sound, for logs and the debug panel ("SDL pulseaudio", "SDL disk").
    virtual std::string Describe() const = 0;
};

} // namespace pulley
