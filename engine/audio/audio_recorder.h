// AudioRecorder: what the audio server started, for tests and the debug panel, like the haptics
// recorder beside it. A sound that was not started (muted, paused, silent for want of its file)
// is not recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace pulley {

struct SoundRecord {
    /// The sound's name ("launch").
    std::string sound;
    /// The world's frame count when it was started.
    std::int64_t frame = 0;
    /// Unscaled seconds of that frame.
    double timeSeconds = 0.0;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    bool loop = false;
    /// The output frame it is heard from (the mixer's count of frames rendered when it started);
    /// with a device, the position in the device's stream.
    std::uint64_t outputFrame = 0;
};

class AudioRecorder {
public:
    /// Keeps the newest `capacity` records (at least 1).
    explicit AudioRecorder(std::size_t capacity = 4096);

    void Add(SoundRecord record);
    /// The kept records, oldest first.
    const std::deque<SoundRecord>& Records() const { return _records; }
    /// Kept records of `sound`.
    std::size_t Count(std::string_view sound) const;
    /// Sounds started since the recorder was made; Clear and the capacity leave it.
    std::uint64_t PlayedTotal() const { return _playedTotal; }
    void Clear() { _records.clear(); }

private:
    std::size_t _capacity;
    std::deque<SoundRecord> _records;
    std::uint64_t _playedTotal = 0;
};

} // namespace pulley
