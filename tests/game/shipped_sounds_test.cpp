// The shipped sounds, read as the game reads them: every sound the code names is there, and each
// is short, clean and below full scale (docs/sound.md lists them).
#include "engine/audio/wav_reader.h"
#include "engine/core/file_system.h"
#include "game/game_sounds.h"
#include "template/progress/template_sounds.h"
#include "tests/support/source_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <set>
#include <string>

namespace game_testing {
namespace {

namespace TemplateSounds = Talvo::PrototypeTemplate::TemplateSounds;

// One row of the table below and the parameter of ShippedSound. The name serves as the file's
// stem, as the key in the set comparisons and as the suffix of the test's name.
struct Expected {
    std::string_view name;
    double maxSeconds;

    // GoogleTest finds this by argument-dependent lookup and prints the sound's name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const Expected& sound, std::ostream* out) { *out << sound.name; }
};

// Frequent sounds are short so a stream of them stays light; the jingles ring a little longer.
constexpr Expected kSounds[] = {
    {GameSounds::Launch, 0.25},  {GameSounds::Entry, 0.15},    {GameSounds::Warning, 0.4},
    {GameSounds::Leave, 1.0},    {GameSounds::Shatter, 0.8},   {GameSounds::Fall, 1.1},
    {GameSounds::Crash, 0.7},    {TemplateSounds::Win, 1.3},   {TemplateSounds::Lose, 1.3},
    {TemplateSounds::Tap, 0.08}, {TemplateSounds::Tick, 0.08},
};

std::filesystem::path SoundFolder() {
    return pulley::testing::SourceContentFolder() / "sounds";
}

TEST(ShippedSounds, EverySoundTheGameNamesShipsAndNothingElse) {
    // Three sets are compared, so order does not matter: the names in the table, the names in the
    // code and the stems of the files.
    std::set<std::string> named;
    for (const Expected& sound : kSounds) {
        named.emplace(sound.name);
    }
    std::set<std::string> code(GameSounds::All.begin(), GameSounds::All.end());
    code.insert(TemplateSounds::All.begin(), TemplateSounds::All.end());
    // A sound added to the code but not to the table would miss the checks of ShippedSound, which
    // run on the table's rows; this makes the gap fail.
    EXPECT_EQ(code, named) << "this table lists every sound the code plays";
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(SoundFolder())) {
        shipped.insert(entry.path().stem().string());
        // The set keeps only stems, so a second file with the same stem and another extension
        // would go unnoticed without this check.
        EXPECT_EQ(entry.path().extension(), ".wav") << entry.path();
    }
    EXPECT_EQ(shipped, named);
}

class ShippedSound : public ::testing::TestWithParam<Expected> {};

TEST_P(ShippedSound, IsShortCleanAndBelowFullScale) {
    const Expected& expected = GetParam();
    const std::filesystem::path path = SoundFolder() / (std::string(expected.name) + ".wav");
    const pulley::Sound sound = pulley::DecodeWav(pulley::DefaultFileSystem().ReadFile(path));
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRateHz, 22050);
    EXPECT_GT(sound.LengthSeconds(), 0.03);
    EXPECT_LE(sound.LengthSeconds(), expected.maxSeconds);

    const std::vector<float>& s = sound.samples;
    // The largest absolute value, so a deep negative swing counts as much as a positive one.
    const float peak = std::accumulate(s.begin(), s.end(), 0.0f,
                                       [](float m, float v) { return std::max(m, std::fabs(v)); });
    EXPECT_GT(peak, 0.1f) << "audible";
    EXPECT_LT(peak, 0.71f) << "3 dB of headroom at least, so a few together stay clean";
    // The 0.0 start value makes the sum a double, which keeps float rounding from building up over
    // thousands of samples and blurring a limit as small as 0.002.
    const double mean = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
    EXPECT_LT(std::fabs(mean), 0.002) << "no DC offset";
    // No click at either end: it starts from silence and fades back to it.
    const std::size_t ms = static_cast<std::size_t>(sound.sampleRateHz / 1000);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    // At 22050 Hz ms is 22 samples, so this window is the first 11. The comparison is by absolute
    // value but the sample comes back with its sign, hence the fabs below.
    const float start =
        *std::max_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(ms / 2),
                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    // Measured against the sound's own peak: a peak of 0.5 allows less than 0.15 here and less
    // than 0.025 at the end.
    EXPECT_LT(std::fabs(start), 0.3f * peak) << "the first half millisecond rises gently";
    const float end =
        *std::max_element(s.end() - static_cast<std::ptrdiff_t>(2 * ms), s.end(),
                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(std::fabs(end), 0.05f * peak) << "the last 2 ms are nearly silent";
}

// Makes one test for each row, named after its sound, so a failure names the file. GoogleTest
// needs these suffixes to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sounds, ShippedSound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace game_testing
