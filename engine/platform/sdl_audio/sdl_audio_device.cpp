/*
 * Opens SDL's default output and lets its callback pull mixed frames from the audio server. Open
 * starts the subsystem, opens the device, wraps it in an object and attaches that to the server,
 * which starts playback. From then on Callback reaches the server through the userdata pointer and
 * not through the device object, so the server has to outlive the open device. The destructor
 * undoes these steps.
 */
#include "engine/platform/sdl_audio/sdl_audio_device.h"

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <fmt/format.h>

namespace pulley {

namespace {

// Used both for the request and for the frame count in Callback. Open does not allow SDL to change
// the channel count or the format, so SDL converts if the hardware differs.
constexpr int kChannels = 2;

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioServer& server,
                                                     SdlAudioSettings settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: SDL audio cannot start: ") + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = settings.sampleRateHz;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = static_cast<Uint16>(settings.bufferFrames);
    want.callback = &SdlAudioDevice::Callback;
    // The callback only needs the server. SDL opens a device paused, so it cannot run before
    // the server has taken the device's rate (AttachDevice unpauses it).
    want.userdata = &server;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        Log::Warning(std::string("No sound: no audio output device: ") + SDL_GetError());
        // Balances the successful SDL_InitSubSystem above, since no object exists whose destructor
        // would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // Takes the rate and buffer size from have, as SDL may have changed both from what was asked.
    auto device = std::make_unique<SdlAudioDevice>(Passkey{}, server, id, have.freq, have.samples,
                                                   driver != nullptr ? driver : "unknown");
    server.AttachDevice(*device);
    Log::Info("Sound: " + device->Describe());
    return device;
}

SdlAudioDevice::SdlAudioDevice(Passkey, AudioServer& server, std::uint32_t id, int rateHz,
                               int bufferFrames, std::string driver)
    : _server(server)
    , _id(id)
    , _rateHz(rateHz)
    , _bufferFrames(bufferFrames)
    , _driver(std::move(driver)) {}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(_id);
    _server.DetachDevice(*this);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::SetPaused(bool paused) {
    SDL_PauseAudioDevice(_id, paused ? 1 : 0);
}

bool SdlAudioDevice::IsPaused() const {
    return SDL_GetAudioDeviceStatus(_id) == SDL_AUDIO_PAUSED;
}

std::string SdlAudioDevice::Describe() const {
    return fmt::format("SDL {}, {} Hz, {}-frame buffers", _driver, _rateHz, _bufferFrames);
}

void SdlAudioDevice::Callback(void* user, std::uint8_t* stream, int bytes) {
    auto* server = static_cast<AudioServer*>(user);
    // A stereo float frame is 8 bytes, so a 4096-byte buffer holds 512 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels);
    server->Render(reinterpret_cast<float*>(stream), frames);
}

} // namespace pulley
