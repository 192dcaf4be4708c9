// PageAudio: the web backend's side of the browser's audio: keeps the page's AudioContext (the
// one SDL's Emscripten driver made) running only while the audio server plays, pauses the sound
// the moment the page is hidden, and shows what plays in window.skyqueueAudio.
//
// Why here and not in the window backend: a hidden page gets no animation frames, so SDL's
// hidden-window event would wait in its queue until the page is shown again. The page's
// visibilitychange handler sets AudioPause::Background at once instead, and the context is
// suspended, so a hidden tab neither plays nor spends its battery on audio callbacks.
//
// window.skyqueueAudio (page_audio.js), read-only, a fresh snapshot on each read:
//   context  the AudioContext's state ("suspended", "running", "closed"; "none" without one)
//   device   what plays the sound ("SDL emscripten, 48000 Hz, 1024-frame buffers"), or ""
//   paused   the server's pause reasons (["UserGesture"], ["Background"], [])
//   muted    the player's switch is off (or the game muted the server)
//   played   sounds started so far; sounds: how many of each ({"launch": 12, "entry": 7})
//   buffers  output buffers the browser has pulled from the game
//   peak     the loudest sample in them (0 to 1): 0 means nothing has been heard
#pragma once

#include "engine/audio/audio_server.h"

#include <cstdint>
#include <string>

namespace pulley {

class PageAudio {
public:
    /// Call once the audio server's device is open (or has failed to open). Registers the
    /// page's visibility handler for the object's lifetime.
    explicit PageAudio(AudioServer& audio);
    ~PageAudio();
    PageAudio(const PageAudio&) = delete;
    PageAudio& operator=(const PageAudio&) = delete;

    /// After each frame: the context follows the server's pauses, and the page's status what
    /// the frame played.
    void Update();

    /// The page was hidden or shown (the visibility handler's work).
    void SetPageHidden(bool hidden);

private:
    void Publish();

    AudioServer& _audio;
    bool _contextRunning = false;
    std::uint64_t _publishedPlayed = 0;
    std::uint32_t _publishedPauses = ~0u;
    bool _publishedMuted = false;
};

} // namespace pulley
