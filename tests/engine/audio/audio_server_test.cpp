/*
 * Checks how an AudioServer loads, plays, pauses, mixes and records sounds, using small WAV files
 * held in memory and a world stepped by 0.125 s. With no device attached, the world's frames move
 * the sounds on; once a RecordingDevice is attached, output time advances only as a test calls
 * Render. The results are read back through the server's recorder, the captured log and the pause
 * calls the device has noted.
 */
#include "engine/audio/audio_server.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/world.h"
#include "tests/engine/audio/wav_bytes.h"
#include "tests/support/stepper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace pulley {
namespace {

using namespace pulley::testing;

/// A stand-in for a backend's output: it records what the server asks of it; the test pulls the
/// mix through Render as the device's thread would.
class RecordingDevice final : public AudioDevice {
public:
    explicit RecordingDevice(int rateHz = 48000)
        : rateHz(rateHz) {}
    int SampleRateHz() const override { return rateHz; }
    // Appends every call, so a redundant one would show as an extra entry.
    void SetPaused(bool paused) override { pauses.push_back(paused); }
    std::string Describe() const override { return "recording device"; }

    int rateHz;
    std::vector<bool> pauses;
};

class AudioServerTest : public ::testing::Test {
protected:
    AudioServerTest() {
        files.CreateDirectories("/sounds");
        Put("beep", ConstantWav(4800)); // 0.1 s at 48 kHz
        Put("long", ConstantWav(48000));
    }
    void Put(const std::string& name, const std::string& bytes) {
        auto stream = files.OpenForWrite("/sounds/" + name + ".wav");
        stream->Write(bytes);
        stream->Close();
    }
    // Creates the server on the first call and returns the same one afterwards. A test that needs
    // another file in place puts it there before calling this.
    AudioServer& Server() {
        if (server == nullptr) {
            AudioServerDefinition definition;
            definition.files = &files;
            definition.soundFolder = "/sounds";
            definition.voiceCount = 4;
            server = &world.EmplaceServer<AudioServer>(world, definition);
        }
        return *server;
    }
    /// Frames of 0.125 s.
    void Frames(int count) { stepper.Frames(count); }

    // The order of these members matters. They are destroyed in reverse, so the stepper and the
    // world go before the files, whose address the server was given.
    ScopedLogCapture log;
    MemoryFileSystem files;
    World world;
    Stepper stepper{world, 0.125};
    // Not owned; null until Server() has run.
    AudioServer* server = nullptr;
};

TEST_F(AudioServerTest, PlayStartsTheSoundAndRecordsWhatWhenAndHow) {
    AudioServer& audio = Server();
    Frames(2);
    const VoiceId voice = audio.Play("beep", {.volume = 0.5f, .pitch = 1.5f, .pan = -0.25f});
    EXPECT_TRUE(audio.IsPlaying(voice));
    ASSERT_EQ(audio.Recorder().Records().size(), 1u);
    const SoundRecord& record = audio.Recorder().Records().front();
    EXPECT_EQ(record.sound, "beep");
    EXPECT_EQ(record.frame, 2);
    EXPECT_DOUBLE_EQ(record.timeSeconds, 0.25) << "each frame's clock has moved on by its delta";
    EXPECT_EQ(record.volume, 0.5f);
    EXPECT_EQ(record.pitch, 1.5f);
    EXPECT_EQ(record.pan, -0.25f);
    EXPECT_FALSE(record.loop);
    EXPECT_EQ(record.outputFrame, 12000u) << "0.25 s of frames counted off the clock at 48 kHz";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioServerTest, ParametersOutOfRangeAreClamped) {
    AudioServer& audio = Server();
    audio.Play("beep", {.volume = 3.0f, .pitch = 100.0f, .pan = -2.0f});
    // NaN fails every comparison, so a plain clamp could let it through. Each parameter has its
    // own replacement: silence for volume, normal speed for pitch, the centre for pan.
    audio.Play("beep", {.volume = NAN, .pitch = NAN, .pan = NAN});
    const auto& records = audio.Recorder().Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].volume, 1.0f);
    EXPECT_EQ(records[0].pitch, 8.0f);
    EXPECT_EQ(records[0].pan, -1.0f);
    EXPECT_EQ(records[1].volume, 0.0f);
    EXPECT_EQ(records[1].pitch, 1.0f);
    EXPECT_EQ(records[1].pan, 0.0f);
}

TEST_F(AudioServerTest, WithoutADeviceSoundsEndByTheClock) {
    AudioServer& audio = Server();
    Frames(1);
    const VoiceId beep = audio.Play("beep");
    const VoiceId longer = audio.Play("long");
    Frames(1);
    EXPECT_FALSE(audio.IsPlaying(beep)) << "0.1 s is over after a 0.125 s frame";
    EXPECT_TRUE(audio.IsPlaying(longer));
    // One frame has passed since both sounds began, so six more make 7 * 0.125 = 0.875 s. The
    // eighth reaches exactly 1 s, which already counts as over; 0.125 is exact in binary, so
    // rounding cannot blur that limit.
    Frames(6);
    EXPECT_TRUE(audio.IsPlaying(longer)) << "0.875 s of a 1 s sound";
    Frames(1);
    EXPECT_FALSE(audio.IsPlaying(longer));
    EXPECT_EQ(audio.PlayingCount(), 0);
}

struct BadFile {
    const char* name;
    std::string bytes; // empty: no file at all
    const char* reason;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of
    // dumping its bytes, which for the oversized file would be huge.
    friend void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }
};

class AudioServerBadFile : public AudioServerTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(AudioServerBadFile, GivesOneWarningAndTheSoundStaysSilent) {
    const BadFile& bad = GetParam();
    // With no bytes nothing is written, so the server meets a file that does not exist.
    if (!bad.bytes.empty()) {
        Put("broken", bad.bytes);
    }
    AudioServer& audio = Server();
    // This first attempt gives the one warning. The plays and frames that follow must not add
    // another, so a failed load has to be remembered.
    EXPECT_FALSE(audio.Load("broken"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(audio.Play("broken").IsValid());
        Frames(1);
    }
    EXPECT_FALSE(audio.HasSound("broken"));
    EXPECT_EQ(audio.Recorder().Count("broken"), 0u);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    const std::string& text = log.Lines().front().text;
    EXPECT_NE(text.find("Sound 'broken' is silent"), std::string::npos) << text;
    EXPECT_NE(text.find("/sounds/broken.wav"), std::string::npos) << text;
    EXPECT_NE(text.find(bad.reason), std::string::npos) << text;
    EXPECT_TRUE(audio.Play("beep").IsValid()) << "the other sounds play on";
}

// The oversized file has no RIFF header either, so expecting "more than" also pins that the size
// is checked before the content. The case names become part of the test names, where GoogleTest
// does not allow spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, AudioServerBadFile,
    ::testing::Values(BadFile{"missing", "", "No such file or directory"},
                      BadFile{"truncated", ConstantWav(100).substr(0, 60), "truncated"},
                      BadFile{"zeroFilled", std::string(4096, '\0'), "no RIFF header"},
                      BadFile{"oversized", std::string(kMaxWavBytes + 100, 'x'), "more than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioServerTest, AFileThatCannotBeReadIsSilentWithOneWarning) {
    AudioServer& audio = Server();
    // Set only after the fixture has written its files, so that the failure falls on reading the
    // sound.
    files.FailOperation(1);
    EXPECT_FALSE(audio.Play("beep").IsValid());
    EXPECT_FALSE(audio.Play("beep").IsValid()) << "tried once only";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Input/output error"));
}

TEST_F(AudioServerTest, AWorldWithoutSoundFilesIsSilentWithoutAWarning) {
    // Bypasses Server(), which would supply files and a folder.
    AudioServer& audio = world.EmplaceServer<AudioServer>(world);
    EXPECT_FALSE(audio.Load("beep"));
    EXPECT_FALSE(audio.Play("beep").IsValid());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioServerTest, NamesMustBeBareFileNames) {
    AudioServer& audio = Server();
    // The server adds the folder and ".wav" itself, so a name with a separator, a dot or a space
    // is refused, as is an empty one.
    for (const char* name : {"", "../beep", "a/b", "beep.wav", "x y"}) {
        EXPECT_THROW(audio.Play(name), std::invalid_argument) << name;
    }
}

TEST_F(AudioServerTest, MutedOneShotsAreDroppedButLoopsStartSilently) {
    AudioServer& audio = Server();
    audio.SetMuted(true);
    EXPECT_FALSE(audio.Play("beep").IsValid());
    const VoiceId loop = audio.Play("beep", {.loop = true});
    EXPECT_TRUE(audio.IsPlaying(loop));
    // Only the loop is counted: a dropped one-shot leaves no record.
    EXPECT_EQ(audio.Recorder().Count("beep"), 1u);
    audio.SetMuted(false);
    EXPECT_TRUE(audio.Play("beep").IsValid());
    audio.Stop(loop);
    Frames(1);
    EXPECT_FALSE(audio.IsPlaying(loop));
}

TEST_F(AudioServerTest, TheDeviceIsPausedWhileAnyReasonHoldsAndOneShotsAreDroppedMeanwhile) {
    AudioServer& audio = Server();
    RecordingDevice device;
    audio.AttachDevice(device);
    // Attaching tells the device the current state at once, which accounts for the first entry.
    EXPECT_EQ(device.pauses, std::vector<bool>{false});
    audio.SetPaused(AudioPause::Focus, true);
    audio.SetPaused(AudioPause::UserGesture, true);
    // Focus is lifted but UserGesture still holds, so the device hears nothing of this step or the
    // one before it.
    audio.SetPaused(AudioPause::Focus, false);
    EXPECT_TRUE(audio.IsPaused());
    EXPECT_TRUE(audio.IsPausedFor(AudioPause::UserGesture));
    EXPECT_FALSE(audio.IsPausedFor(AudioPause::Focus));
    EXPECT_FALSE(audio.Play("beep").IsValid());
    audio.SetPaused(AudioPause::UserGesture, false);
    EXPECT_FALSE(audio.IsPaused());
    EXPECT_EQ(device.pauses, (std::vector<bool>{false, true, false}))
        << "only the changes of the whole state reach the device";
    EXPECT_TRUE(audio.Play("beep").IsValid());
    // The device is a local and the server belongs to the fixture, so it must be detached before
    // it goes out of scope.
    audio.DetachDevice(device);
}

TEST_F(AudioServerTest, WhilePausedWithoutADeviceTimeDoesNotMoveTheSoundsOn) {
    AudioServer& audio = Server();
    const VoiceId voice = audio.Play("beep");
    // Paused only after Play, since a one-shot started during a pause would be dropped. The four
    // frames are 0.5 s, five times the length of the beep.
    audio.SetPaused(AudioPause::Background, true);
    Frames(4);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.SetPaused(AudioPause::Background, false);
    Frames(2);
    EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST_F(AudioServerTest, AnAttachedDeviceSetsTheRateAndPullsTheMixFromTheRecordedFrame) {
    AudioServer& audio = Server();
    // Differs from the 48000 used without a device, so the rate checked below can only have come
    // from this one.
    RecordingDevice device(24000);
    audio.AttachDevice(device);
    EXPECT_EQ(audio.OutputRateHz(), 24000);
    // Interleaved stereo: two floats for each frame.
    std::vector<float> stereo(2 * 100);
    audio.Render(stereo.data(), 100);
    // By the clock these would add 0.375 s * 24000 = 9000 frames; the count has to stay at the 100
    // rendered.
    Frames(3); // the clock no longer counts frames: the device does
    EXPECT_EQ(audio.RenderedFrames(), 100u);
    audio.Play("beep", {.volume = 0.5f});
    EXPECT_EQ(audio.Recorder().Records().back().outputFrame, 100u);
    audio.Render(stereo.data(), 100);
    EXPECT_FLOAT_EQ(stereo[0], 0.25f) << "heard from the first frame of the next buffer";
    EXPECT_FLOAT_EQ(stereo[1], 0.25f);
    RecordingDevice other;
    EXPECT_THROW(audio.AttachDevice(other), std::logic_error);
    audio.DetachDevice(device);
    EXPECT_EQ(audio.Device(), nullptr);
}

TEST_F(AudioServerTest, ADeviceThreadCanMixWhileTheGamePlaysAndStops) {
    AudioServer& audio = Server();
    RecordingDevice device;
    audio.AttachDevice(device);
    std::atomic<bool> done{false};
    std::atomic<int> buffers{0};
    std::thread pull([&] {
        std::vector<float> buffer(2 * 256);
        while (!done) {
            audio.Render(buffer.data(), 256);
            ++buffers;
        }
    });
    // Plays and stops until both sides have done plenty, whichever is slower.
    int plays = 0;
    // Runs for at least 500 plays and until 200 buffers are mixed. The upper limit ends the loop
    // if the other thread never gets going, and the buffer check below then fails instead of the
    // test hanging.
    for (; plays < 500 || (buffers < 200 && plays < 1000000); ++plays) {
        const VoiceId voice = audio.Play(plays % 2 == 0 ? "beep" : "long");
        if (plays % 3 == 0) {
            audio.Stop(voice);
        }
        // The answer depends on timing and is ignored; the call is here to run alongside the
        // mixing.
        audio.IsPlaying(voice);
    }
    done = true;
    // Joined before detaching so that no Render is still running, and so that the buffer count is
    // final when compared.
    pull.join();
    audio.DetachDevice(device);
    // Two plays in three are never stopped and there are only four voices, yet each play must be
    // recorded.
    EXPECT_EQ(audio.Recorder().PlayedTotal(), static_cast<std::uint64_t>(plays));
    EXPECT_GE(buffers, 200);
    EXPECT_EQ(audio.RenderedFrames(), 256u * static_cast<std::uint64_t>(buffers.load()));
}

TEST_F(AudioServerTest, MasterVolumeIsClamped) {
    AudioServer& audio = Server();
    audio.SetMasterVolume(1.5f);
    EXPECT_EQ(audio.MasterVolume(), 1.0f);
    audio.SetMasterVolume(NAN);
    EXPECT_EQ(audio.MasterVolume(), 0.0f);
    audio.SetMasterVolume(0.25f);
    RecordingDevice device;
    audio.AttachDevice(device);
    audio.Play("long");
    std::vector<float> stereo(2 * 4800);
    audio.Render(stereo.data(), 4800);
    // Reads the left sample of the last frame. The sound is 48000 frames long and so still playing
    // there, at its constant 0.5 times the master volume: 0.125.
    EXPECT_NEAR(stereo[2 * 4799], 0.5f * 0.25f, 1e-4) << "the long sound at a quarter";
    audio.DetachDevice(device);
}

TEST(AudioRecorder, KeepsTheNewestAndCountsAll) {
    AudioRecorder recorder(2);
    for (const char* name : {"a", "b", "a"}) {
        recorder.Add({name});
    }
    ASSERT_EQ(recorder.Records().size(), 2u);
    EXPECT_EQ(recorder.Records().front().sound, "b");
    // With room for two, the third entry pushes out the first "a". Count looks only at the records
    // kept, while PlayedTotal includes those dropped and survives Clear.
    EXPECT_EQ(recorder.Count("a"), 1u);
    EXPECT_EQ(recorder.PlayedTotal(), 3u);
    recorder.Clear();
    EXPECT_TRUE(recorder.Records().empty());
    EXPECT_EQ(recorder.PlayedTotal(), 3u);
}

} // namespace
} // namespace pulley
