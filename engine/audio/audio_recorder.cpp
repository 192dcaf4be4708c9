/*
 * Keeps a capped log of started sounds, dropping the oldest, and a total that trimming does not
 * lower.
 */
#include "engine/audio/audio_recorder.h"

#include <algorithm>

namespace pulley {

// Raising 0 to 1 lets the record just added survive the trim in Add.
AudioRecorder::AudioRecorder(std::size_t capacity)
    : _capacity(std::max<std::size_t>(capacity, 1)) {}

void AudioRecorder::Add(SoundRecord record) {
    _records.push_back(std::move(record));
    if (_records.size() > _capacity) {
        _records.pop_front();
    }
    ++_playedTotal;
}

std::size_t AudioRecorder::Count(std::string_view sound) const {
    return static_cast<std::size_t>(std::count_if(
        _records.begin(), _records.end(), [&](const SoundRecord& r) { return r.sound == sound; }));
}

} // namespace pulley
