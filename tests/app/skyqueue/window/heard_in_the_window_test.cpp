// The game heard in a real window: SDL's disk audio driver writes the stream the player would
// hear to a file, and every sound in it must stand where the audio server recorded it. Silence
// from the mixer is exact zeros, so each sound's first frame can be found to the frame.
#include "app/skyqueue/game_session.h"
#include "engine/audio/audio_server.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_audio/sdl_audio_device.h"
#include "game/game_sounds.h"
#include "template/progress/template_sounds.h"
#include "tests/app/skyqueue/window/window_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace skyqueue {
namespace {

using namespace window_testing;

/// Where a recorded sound should be in the written stream, in output frames.
struct Span {
    std::string sound;
    std::size_t start = 0;
    std::size_t end = 0;
};

/// The stream as stereo frames: the louder side of each.
std::vector<float> ReadLouderSide(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> stereo(bytes.size() / sizeof(float));
    std::memcpy(stereo.data(), bytes.data(), stereo.size() * sizeof(float));
    std::vector<float> frames(stereo.size() / 2);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        frames[f] = std::max(std::fabs(stereo[2 * f]), std::fabs(stereo[2 * f + 1]));
    }
    return frames;
}

double Rms(const std::vector<float>& frames, std::size_t from, std::size_t to) {
    double sum = 0.0;
    to = std::min(to, frames.size());
    for (std::size_t f = from; f < to; ++f) {
        sum += static_cast<double>(frames[f]) * frames[f];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

TEST(HeardInTheWindow, TheDiskStreamHoldsEverySoundWhereTheRecorderSaysAndNothingElse) {
    SKIP_WITHOUT_DISPLAY();
    ScratchFolder scratch;
    const std::filesystem::path streamFile = scratch.Path() / "stream.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", streamFile.c_str(), 1);
    Options options = WindowOptions(scratch.Path() / "data");
    options.autoplay = true;

    std::vector<Span> spans;
    int rate = 0;
    std::size_t buffer = 0;
    {
        GameSession session(options);
        ASSERT_TRUE(session.GetFrontend().HasWindow());
        auto& audio = session.GetWorld().GetServer<pulley::AudioServer>();
        ASSERT_NE(audio.Device(), nullptr) << "SDL's disk driver plays the game";
        rate = audio.OutputRateHz();
        const auto* device = dynamic_cast<const pulley::SdlAudioDevice*>(audio.Device());
        ASSERT_NE(device, nullptr);
        buffer = static_cast<std::size_t>(device->BufferFrames());
        bool paused = false;
        ASSERT_TRUE(StepUntil(
            session,
            [&] {
                paused = paused || audio.IsPaused();
                return audio.Recorder().Count(Talvo::PrototypeTemplate::TemplateSounds::Win) > 0;
            },
            2400))
            << "the built-in player wins the first level";
        ASSERT_FALSE(paused) << "a pause would shift the stream against the recorder";
        std::size_t last = 0;
        for (const pulley::SoundRecord& record : audio.Recorder().Records()) {
            const auto length = static_cast<std::size_t>(
                std::ceil(audio.LengthSeconds(record.sound) * rate / record.pitch));
            // A voice ends on the frame its position passes the end: two frames of slack.
            spans.push_back({record.sound, record.outputFrame, record.outputFrame + length + 2});
            last = std::max(last, spans.back().end);
        }
        // The device pulls in real time, on its own: wait for the last sound to be mixed.
        const std::size_t enough = last + static_cast<std::size_t>(rate) / 5;
        for (int i = 0; i < 800 && audio.RenderedFrames() < enough; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GE(audio.RenderedFrames(), enough);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    for (const char* sound : {"launch", "entry", "warning", "leave", "tick", "win"}) {
        EXPECT_TRUE(std::any_of(spans.begin(), spans.end(),
                                [&](const Span& span) { return span.sound == sound; }))
            << "the first level has a '" << sound << "'";
    }
    const std::vector<float> frames = ReadLouderSide(streamFile);
    ASSERT_FALSE(spans.empty());
    const auto firstHeard = static_cast<std::size_t>(
        std::find_if(frames.begin(), frames.end(), [](float v) { return v != 0.0f; }) -
        frames.begin());
    ASSERT_LT(firstHeard, frames.size()) << "the stream is not silent";
    EXPECT_GT(Rms(frames, firstHeard, frames.size()), 0.005);

    // SDL writes whole buffers of silence while it opens the device paused, which put the whole
    // stream behind the mixer's count. Sounds fade in from zero, so the first is heard within a
    // millisecond of its start.
    ASSERT_GE(firstHeard, spans.front().start);
    const std::size_t lead = firstHeard - spans.front().start;
    const std::size_t millisecond = static_cast<std::size_t>(rate) / 1000;
    ASSERT_LT(lead % buffer, millisecond) << "the first sound is heard where recorded";
    const std::size_t offset = lead - lead % buffer;
    ASSERT_LT(offset, static_cast<std::size_t>(rate) / 4) << "more than 0.25 s of lead silence";
    for (Span& span : spans) {
        span.start += offset;
        span.end += offset;
    }

    // Every recorded sound is heard from its place in the stream.
    for (const Span& span : spans) {
        const std::size_t probe = std::min<std::size_t>(span.end - span.start, rate / 20);
        EXPECT_GT(Rms(frames, span.start, span.start + probe), 0.001)
            << span.sound << " at frame " << span.start;
    }
    // Nothing is heard outside the recorded sounds.
    std::vector<bool> covered(frames.size(), false);
    for (const Span& span : spans) {
        std::fill(
            covered.begin() + static_cast<std::ptrdiff_t>(std::min(span.start, frames.size())),
            covered.begin() + static_cast<std::ptrdiff_t>(std::min(span.end, frames.size())), true);
    }
    std::size_t strays = 0;
    std::size_t firstStray = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (frames[f] != 0.0f && !covered[f] && strays++ == 0) {
            firstStray = f;
        }
    }
    EXPECT_EQ(strays, 0u) << "sound outside every recorded one, first at frame " << firstStray;
    // A sound that starts in silence starts exactly where recorded.
    int exact = 0;
    for (const Span& span : spans) {
        if (span.start == 0 || covered[span.start - 1]) {
            continue;
        }
        const auto heard = static_cast<std::size_t>(
            std::find_if(frames.begin() + static_cast<std::ptrdiff_t>(span.start), frames.end(),
                         [](float v) { return v != 0.0f; }) -
            frames.begin());
        EXPECT_LT(heard - span.start, millisecond) << span.sound << " recorded at " << span.start;
        ++exact;
    }
    EXPECT_GE(exact, 2) << "the first sound and at least one more start in silence";
}

} // namespace
} // namespace skyqueue
