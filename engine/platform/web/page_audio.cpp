#include "engine/platform/web/page_audio.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <array>

// page_audio.js
extern "C" {
void skyqueue_audio_attach(const char* device);
void skyqueue_audio_run(int running);
void skyqueue_audio_publish(const char* paused, int muted, const char* started, double played);
}

namespace pulley {

namespace {

constexpr std::array kPauses = {AudioPause::Focus, AudioPause::Background, AudioPause::UserGesture};

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    static_cast<PageAudio*>(user)->SetPageHidden(event->hidden != 0);
    return EM_FALSE;
}

std::uint32_t PauseBits(const AudioServer& audio) {
    std::uint32_t bits = 0;
    for (const AudioPause reason : kPauses) {
        if (audio.IsPausedFor(reason)) {
            bits |= static_cast<std::uint32_t>(reason);
        }
    }
    return bits;
}

} // namespace

PageAudio::PageAudio(AudioServer& audio)
    : _audio(audio) {
    const AudioDevice* device = _audio.Device();
    skyqueue_audio_attach(device != nullptr ? device->Describe().c_str() : "");
    // Unknown until the first Update, which brings the context in step either way (a browser
    // that allows sound without a gesture starts it running).
    _contextRunning = true;
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibilityChange);
    Update();
}

PageAudio::~PageAudio() {
    // Emscripten removes every visibility handler of the document at once, SDL's too; the
    // window backend goes right after this object.
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
}

void PageAudio::SetPageHidden(bool hidden) {
    _audio.SetPaused(AudioPause::Background, hidden);
    Update();
}

void PageAudio::Update() {
    const bool run = _audio.Device() != nullptr && !_audio.IsPaused();
    if (run != _contextRunning) {
        skyqueue_audio_run(run ? 1 : 0);
        _contextRunning = run;
    }
    Publish();
}

void PageAudio::Publish() {
    const AudioRecorder& recorder = _audio.Recorder();
    const std::uint32_t pauses = PauseBits(_audio);
    if (recorder.PlayedTotal() == _publishedPlayed && pauses == _publishedPauses &&
        _audio.IsMuted() == _publishedMuted) {
        return;
    }
    std::string paused;
    for (const AudioPause reason : kPauses) {
        if ((pauses & static_cast<std::uint32_t>(reason)) != 0) {
            paused += (paused.empty() ? "" : ",") + std::string(AudioPauseName(reason));
        }
    }
    // The records since the last call, as far as the recorder still keeps them.
    const auto& records = recorder.Records();
    const auto fresh = static_cast<std::size_t>(
        std::min<std::uint64_t>(recorder.PlayedTotal() - _publishedPlayed, records.size()));
    std::string started;
    for (auto record = records.end() - static_cast<std::ptrdiff_t>(fresh); record != records.end();
         ++record) {
        started += (started.empty() ? "" : "\n") + record->sound;
    }
    skyqueue_audio_publish(paused.c_str(), _audio.IsMuted() ? 1 : 0, started.c_str(),
                           static_cast<double>(recorder.PlayedTotal()));
    _publishedPlayed = recorder.PlayedTotal();
    _publishedPauses = pauses;
    _publishedMuted = _audio.IsMuted();
}

} // namespace pulley
