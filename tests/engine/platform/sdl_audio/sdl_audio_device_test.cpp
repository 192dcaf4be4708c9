// SDL's audio output, through its disk driver: the stream SDL would play is written to a file,
// read back here and held against what the audio server recorded.
#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_audio/sdl_audio_device.h"
#include "tests/engine/audio/wav_bytes.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace pulley {
namespace {

/// Sets an environment variable for the test's life.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive this object; the tests pass
    // string literals.
    ScopedEnv(const char* name, const std::string& value)
        : _name(name) {
        // The old value is copied into a string before setenv runs, because setenv may overwrite
        // or free the storage that getenv points into.
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist before. It is then removed again
        // rather than set to an empty text, which getenv would report as present.
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// Members are destroyed in reverse order, so the world and its audio server go before the file
// system the server's definition points to.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    SdlAudioDeviceTest() {
        files.CreateDirectories("/sounds");
        auto stream = files.OpenForWrite("/sounds/blip.wav");
        stream->Write(testing::ConstantWav(2400, 16384, 48000)); // 50 ms at 0.5
        stream->Close();
        AudioServerDefinition definition;
        definition.files = &files;
        definition.soundFolder = "/sounds";
        audio = &world.EmplaceServer<AudioServer>(world, definition);
    }
    /// Waits (in real time: the device's thread pulls on its own) for `frames` rendered frames.
    bool WaitForRendered(std::uint64_t frames) {
        // At most 500 sleeps of 10 ms, about 5 seconds, so a device that never pulls fails the
        // test instead of hanging it.
        for (int i = 0; i < 500 && audio->RenderedFrames() < frames; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return audio->RenderedFrames() >= frames;
    }

    ScopedLogCapture log;
    testing::ScratchFolder scratch;
    MemoryFileSystem files;
    World world;
    AudioServer* audio = nullptr;
};

// Reads a whole file as raw floats in the machine's byte order. Bytes left over after the last
// whole float are dropped, and a file that cannot be opened gives an empty vector.
std::vector<float> ReadFloats(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST_F(SdlAudioDeviceTest, TheDiskDriverWritesTheSoundFromTheRecordedOutputFrame) {
    const std::filesystem::path out = scratch.Path() / "stream.raw";
    // Both variables must be set before the device is opened, since SDL looks them up while it
    // starts its audio. They stand outside the inner block and so also outlast the device.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out.string());
    std::uint64_t start = 0;
    int buffer = 0;
    {
        std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(*audio, {48000, 512});
        ASSERT_NE(device, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
        EXPECT_EQ(audio->Device(), device.get());
        EXPECT_EQ(device->Describe(), "SDL disk, 48000 Hz, 512-frame buffers");
        EXPECT_FALSE(device->IsPaused());
        buffer = device->BufferFrames();
        // Four buffers of 512 frames pass first, so the sound starts well inside the stream and
        // its recorded frame is not simply zero.
        ASSERT_TRUE(WaitForRendered(2048)) << "the device pulls on its own";
        ASSERT_TRUE(audio->Play("blip", {.pan = 1.0f}).IsValid());
        start = audio->Recorder().Records().back().outputFrame;
        // The 2400 frames of the sound plus 2048 more, room for the shift of up to four buffers
        // allowed below.
        ASSERT_TRUE(WaitForRendered(start + 2400 + 2048));
    }
    EXPECT_EQ(audio->Device(), nullptr) << "detached when closed";
    const std::vector<float> stream = ReadFloats(out);
    std::size_t first = 0;
    // The stream holds left and right in turn: frame f has its left sample at 2f and its right one
    // at 2f + 1. The search uses the right side because the sound is panned there.
    while (first < stream.size() / 2 && stream[2 * first + 1] == 0.0f) {
        ++first;
    }
    ASSERT_LT(first, stream.size() / 2) << "the sound is in the stream";
    // SDL writes whole buffers of silence while a device is paused: only before it started here.
    EXPECT_GE(first, start);
    // With 512-frame buffers a shift of 0, 512 or 1024 frames passes, while one of 100 would mean
    // the sound began at the wrong place within a buffer.
    EXPECT_EQ((first - start) % static_cast<std::size_t>(buffer), 0u);
    EXPECT_LE(first - start, 4u * static_cast<std::size_t>(buffer));
    // The assertions stop at the first wrong frame, where expectations could report thousands.
    for (std::size_t f = first; f < first + 2400; ++f) {
        ASSERT_FLOAT_EQ(stream[2 * f + 1], 0.5f) << "frame " << f - first << " of the right side";
        ASSERT_EQ(stream[2 * f], 0.0f) << "panned hard right";
    }
    EXPECT_EQ(stream[2 * (first + 2400) + 1], 0.0f) << "then silence";
}

TEST_F(SdlAudioDeviceTest, PausingTheServerPausesTheDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", (scratch.Path() / "paused.raw").string());
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(*audio);
    ASSERT_NE(device, nullptr);
    // The pause goes through the server, and the device is asked at once, without waiting for a
    // frame.
    audio->SetPaused(AudioPause::Focus, true);
    EXPECT_TRUE(device->IsPaused());
    audio->SetPaused(AudioPause::Focus, false);
    EXPECT_FALSE(device->IsPaused());
}

TEST_F(SdlAudioDeviceTest, WithoutAnOutputTheGameGoesOnSilentlyAfterOneWarning) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(SdlAudioDevice::Open(*audio), nullptr);
    // An assertion, because the next line takes the last log entry and needs one to exist.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_NE(log.Lines().back().text.find("No sound"), std::string::npos);
    EXPECT_EQ(audio->Device(), nullptr);
    EXPECT_TRUE(audio->Play("blip").IsValid()) << "still recorded, counted off the clock";
}

} // namespace
} // namespace pulley
