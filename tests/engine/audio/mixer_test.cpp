/*
 * Feeds short generated sounds to a Mixer and checks the frames and voice states that come out.
 * Sounds are built in memory, started as voices, then rendered as interleaved stereo that is split
 * into two sides for checking. No clock is involved: time passes only when Mix or Advance is
 * called, so durations are exact frame counts and the order of calls matters. Checks on a voice's
 * end usually stop one frame early and then take one more, which pins the end to a single frame.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace pulley {
namespace {

// With the default rate and one channel, each sample is one output frame of a 48 kHz mixer at
// pitch 1, so tests can count samples as frames. For two channels the samples are interleaved,
// left first.
std::shared_ptr<const Sound> MakeSound(std::vector<float> samples, int rateHz = 48000,
                                       int channels = 1) {
    auto sound = std::make_shared<Sound>();
    sound->sampleRateHz = rateHz;
    sound->channels = channels;
    sound->samples = std::move(samples);
    return sound;
}

// The frame count is cut down to a whole number: 0.25 s at 22050 Hz is 5512.5, which gives 5512
// samples.
std::shared_ptr<const Sound> Sine(double hz, double seconds, int rateHz, float amplitude = 0.5f) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * rateHz));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rateHz));
    }
    return MakeSound(std::move(samples), rateHz);
}

/// `frames` mixed frames, left and right apart.
struct Mixed {
    std::vector<float> left;
    std::vector<float> right;
};

// Mix takes its frame count from the buffer, two floats a frame. Each call moves the mixer on, so
// a second call continues where the first ended.
Mixed MixFrames(Mixer& mixer, std::size_t frames) {
    std::vector<float> stereo(frames * 2);
    mixer.Mix(stereo);
    Mixed out;
    for (std::size_t f = 0; f < frames; ++f) {
        out.left.push_back(stereo[2 * f]);
        out.right.push_back(stereo[2 * f + 1]);
    }
    return out;
}

TEST(Mixer, AVoiceAtTheOutputRatePlaysItsSamplesFromTheNextFrameThenEnds) {
    Mixer mixer(48000);
    const VoiceId voice = mixer.Start(MakeSound({0.1f, 0.2f, 0.3f, -0.2f}), {});
    EXPECT_TRUE(mixer.IsPlaying(voice));
    const Mixed out = MixFrames(mixer, 6);
    // Exact comparison works because sound and output share a rate and the gain is 1, so no sample
    // is interpolated or scaled. The two frames past the end must be silence.
    EXPECT_EQ(out.left, (std::vector<float>{0.1f, 0.2f, 0.3f, -0.2f, 0.0f, 0.0f}));
    EXPECT_EQ(out.right, out.left) << "a mono sound is on both sides at full gain";
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.RenderedFrames(), 6u);
}

TEST(Mixer, VolumeAndPanScaleTheSides) {
    Mixer mixer(48000);
    mixer.Start(MakeSound({0.4f}), {.volume = 0.5f, .pan = -0.5f});
    const Mixed out = MixFrames(mixer, 1);
    // Volume gives 0.4 * 0.5 = 0.2 on both sides. A pan of -0.5 leaves the left side alone and
    // halves the right one to 0.1.
    EXPECT_FLOAT_EQ(out.left[0], 0.2f);
    EXPECT_FLOAT_EQ(out.right[0], 0.1f);
}

TEST(Mixer, APitchOfTwoPlaysAnOctaveUpInHalfTheTime) {
    Mixer mixer(48000);
    const VoiceId voice = mixer.Start(Sine(500, 0.1, 48000), {.pitch = 2.0f});
    // After 2399 frames at double speed the voice is at sample 4798 of 4800, so one more frame is
    // due before it ends.
    MixFrames(mixer, 2399);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    MixFrames(mixer, 1);
    EXPECT_FALSE(mixer.IsPlaying(voice)) << "4800 frames at double speed end after 2400";
}

TEST(Mixer, ResamplesASoundOfAnotherRateIntoTheSameTone) {
    Mixer mixer(48000);
    mixer.Start(Sine(440, 0.25, 22050), {});
    // Each output frame moves 22050 / 48000 = 0.459375 source frames. Frame 11998 reads at about
    // 5511.6, the last position inside 5512 frames, and frame 11999 would read past the end.
    const Mixed out = MixFrames(mixer, 12010);
    // The mix is the same sine at 48 kHz, within the interpolation's error, and as long: 5512
    // frames at 22 050 Hz are 11 999 at 48 kHz.
    double worst = 0.0;
    // The first and last few frames are left out, so that the edges of the sound don't count
    // towards the interpolation error.
    for (std::size_t i = 10; i < 11990; ++i) {
        const double ideal = 0.5 * std::sin(2 * std::numbers::pi * 440 * i / 48000.0);
        worst = std::max(worst, std::fabs(out.left[i] - ideal));
    }
    EXPECT_LT(worst, 0.002);
    EXPECT_NE(out.left[11990], 0.0f);
    EXPECT_EQ(out.left[11999], 0.0f) << "0.25 s of sound ends after 11 999 frames";
}

TEST(Mixer, ASoundPlaysItsOwnSidesWhenStereo) {
    Mixer mixer(48000);
    mixer.Start(MakeSound({0.25f, -0.5f}, 48000, 2), {});
    const Mixed out = MixFrames(mixer, 1);
    EXPECT_FLOAT_EQ(out.left[0], 0.25f);
    EXPECT_FLOAT_EQ(out.right[0], -0.5f);
}

TEST(Mixer, TheLimiterPassesQuietSumsAndNeverExceedsFullScale) {
    // Eight voices are allowed so that all eight starts keep playing: 8 * 0.9 = 7.2 before
    // limiting. With fewer, later starts would push earlier voices out and the sum would be
    // smaller.
    Mixer mixer(48000, 8);
    const auto loud = MakeSound(std::vector<float>(64, 0.9f));
    for (int i = 0; i < 8; ++i) {
        mixer.Start(loud, {});
    }
    const Mixed out = MixFrames(mixer, 64);
    for (const float v : out.left) {
        EXPECT_LE(v, 1.0f);
        EXPECT_GT(v, 0.99f) << "7.2 is limited close to 1";
    }
    Mixer quiet(48000);
    quiet.Start(MakeSound({0.7f}), {});
    EXPECT_FLOAT_EQ(MixFrames(quiet, 1).left[0], 0.7f) << "under the knee nothing changes";
}

/// The largest change from one frame to the next: a click shows as a jump.
float LargestStep(const std::vector<float>& samples) {
    float largest = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
    }
    return largest;
}

TEST(Mixer, MutingGlidesTheOutputDownWithoutAJump) {
    Mixer mixer(48000);
    mixer.Start(MakeSound(std::vector<float>(48000, 0.5f)), {});
    MixFrames(mixer, 100);
    mixer.SetMasterGain(0.0f);
    // 2400 frames are 50 ms. An instant mute would show as a step of 0.5, fifty times the step
    // allowed here.
    const Mixed out = MixFrames(mixer, 2400);
    EXPECT_GT(out.left[0], 0.49f) << "the first frame after the change is where it was";
    EXPECT_LT(LargestStep(out.left), 0.01f);
    EXPECT_LT(out.left[1199], 0.5f * 0.01f) << "under 1% after 25 ms";
    const Mixed later = MixFrames(mixer, 2400);
    // This block ends 100 ms after the gain change and its last 480 frames are 10 ms, so the
    // output must be exactly zero from 90 ms on.
    EXPECT_TRUE(std::all_of(later.left.end() - 480, later.left.end(), [](float v) {
        return v == 0.0f;
    })) << "muted means exact zeros once the glide has landed, before 100 ms";
}

TEST(Mixer, AStoppedVoiceFadesOutOverFiveMilliseconds) {
    for (const int rate : {24000, 48000, 96000}) {
        SCOPED_TRACE(rate);
        // Gives 120, 240 and 480 frames for the three rates. A fade of fixed frame count would
        // pass at one rate and fail at the others.
        const auto fadeFrames = static_cast<std::size_t>(rate / 200); // 5 ms
        Mixer mixer(rate);
        const VoiceId voice = mixer.Start(MakeSound(std::vector<float>(48000, 0.5f), rate), {});
        MixFrames(mixer, 10);
        mixer.Stop(voice);
        // Stops five frames before the fade ends. The ten frames mixed next then cross its end, so
        // the voice must be seen both fading and gone.
        const Mixed fading = MixFrames(mixer, fadeFrames - 5);
        EXPECT_TRUE(mixer.IsPlaying(voice)) << "still fading";
        EXPECT_GT(fading.left.back(), 0.0f);
        const Mixed out = MixFrames(mixer, 10);
        EXPECT_LT(LargestStep(fading.left), 0.01f);
        EXPECT_EQ(out.left.back(), 0.0f);
        EXPECT_FALSE(mixer.IsPlaying(voice));
    }
}

TEST(Mixer, ALoopWrapsUntilStopped) {
    Mixer mixer(48000);
    const VoiceId voice = mixer.Start(MakeSound({0.1f, 0.2f, 0.3f}), {.loop = true});
    const Mixed out = MixFrames(mixer, 7);
    EXPECT_FLOAT_EQ(out.left[3], 0.1f);
    EXPECT_FLOAT_EQ(out.left[6], 0.1f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Advance has to wrap a loop as Mix does, even over a distance of many thousands of rounds.
    mixer.Advance(1000000);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.StopAll();
    mixer.Advance(48000 / 200); // its 5 ms fade
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(Mixer, WhenEveryVoiceIsBusyTheOneClosestToItsEndMakesRoomAndLoopsGoLast) {
    Mixer mixer(48000, 3);
    // The loop has the fewest samples of the first three, so choosing by sound length alone would
    // wrongly end it. Of the others, 100 frames remain against 1000, so the shorter one gives up
    // its slot.
    const VoiceId loop = mixer.Start(MakeSound(std::vector<float>(10, 0.1f)), {.loop = true});
    const VoiceId longer = mixer.Start(MakeSound(std::vector<float>(1000, 0.1f)), {});
    const VoiceId shorter = mixer.Start(MakeSound(std::vector<float>(100, 0.1f)), {});
    const VoiceId fresh = mixer.Start(MakeSound(std::vector<float>(50, 0.1f)), {});
    EXPECT_FALSE(mixer.IsPlaying(shorter));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_TRUE(mixer.IsPlaying(longer));
    EXPECT_TRUE(mixer.IsPlaying(fresh));
    EXPECT_EQ(fresh.slot, shorter.slot);
    EXPECT_NE(fresh, shorter) << "the slot's new voice has a new generation";
    EXPECT_EQ(mixer.PlayingCount(), 3);
}

TEST(Mixer, AdvanceEndsVoicesAsMixingWouldAndCountsTheFrames) {
    Mixer mixer(48000);
    const VoiceId voice = mixer.Start(MakeSound(std::vector<float>(480, 0.1f)), {});
    mixer.Advance(479);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Advance(1);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.RenderedFrames(), 480u);
}

TEST(Mixer, AVoiceKeepsItsPitchWhenTheOutputRateChanges) {
    Mixer mixer(48000);
    const VoiceId voice = mixer.Start(MakeSound(std::vector<float>(480, 0.1f), 48000), {});
    // The change comes while the voice is already playing, so its step per output frame must be
    // worked out again: 480 source frames at two per output frame last 240 frames.
    mixer.SetOutputRateHz(24000);
    mixer.Advance(239);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Advance(1);
    EXPECT_FALSE(mixer.IsPlaying(voice)) << "10 ms of sound is 240 frames at 24 kHz";
}

TEST(Mixer, RefusesWhatCannotPlay) {
    Mixer mixer(48000);
    EXPECT_THROW(mixer.Start(nullptr, {}), std::invalid_argument);
    EXPECT_THROW(mixer.Start(MakeSound({}), {}), std::invalid_argument);
    EXPECT_THROW(mixer.Start(MakeSound({0.1f}), {.volume = 1.5f}), std::invalid_argument);
    EXPECT_THROW(mixer.Start(MakeSound({0.1f}), {.pitch = 0.0f}), std::invalid_argument);
    EXPECT_THROW(mixer.Start(MakeSound({0.1f}), {.pan = NAN}), std::invalid_argument);
    EXPECT_THROW(Mixer(0), std::invalid_argument);
    EXPECT_THROW(Mixer(48000, 0), std::invalid_argument);
    // A refused Start must leave no voice behind, and a default VoiceId must not match one.
    EXPECT_EQ(mixer.PlayingCount(), 0);
    EXPECT_FALSE(mixer.IsPlaying(VoiceId{}));
}

} // namespace
} // namespace pulley
