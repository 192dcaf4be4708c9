/*
 * Tests a sound switch that works through a real audio server, with sound files and saved data
 * both in one in-memory file system. The fixture writes two sounds and starts the server; Make
 * then loads the named sounds and applies the saved choice. The switch mutes the whole server and
 * saves at once, and the tests read the server's recorder to learn what was heard. Damaged data
 * and failed writes must leave a usable manager behind.
 */
#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "template/progress/sound_manager_impl.h"
#include "tests/engine/audio/wav_bytes.h"
#include "tests/template/progress/store_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace Talvo::PrototypeTemplate {
namespace {

constexpr std::array<std::string_view, 2> kSounds = {"tap", "win"};

struct SoundTest : ::testing::Test {
    // The members are declared further down but are already built when this body runs, so the file
    // system and the world can be used here.
    SoundTest() {
        data.files.CreateDirectories("/sounds");
        for (const std::string_view name : kSounds) {
            auto stream = data.files.OpenForWrite("/sounds/" + std::string(name) + ".wav");
            stream->Write(pulley::testing::ConstantWav(480));
            // Closed before the server and the manager are made, so the file is complete by the
            // time it is loaded.
            stream->Close();
        }
        pulley::AudioServerDefinition definition;
        definition.files = &data.files;
        definition.soundFolder = "/sounds";
        // The world owns the server; `audio` is a plain pointer to it and is valid while the world
        // lives.
        audio = &world.EmplaceServer<pulley::AudioServer>(world, definition);
    }
    // A span refers to the caller's array and does not copy the names, so the array must outlive
    // the call.
    std::unique_ptr<SoundManagerImpl> Make(std::span<const std::string_view> sounds = kSounds) {
        return std::make_unique<SoundManagerImpl>(*audio, data.folder, sounds);
    }

    pulley::ScopedLogCapture log;
    testing::MemoryDataFolder data;
    pulley::World world;
    pulley::AudioServer* audio = nullptr;
};

TEST_F(SoundTest, AFirstRunIsOnLoadsItsSoundsAndWritesNothing) {
    auto sound = Make();
    EXPECT_TRUE(sound->IsSoundOn());
    EXPECT_FALSE(audio->IsMuted());
    EXPECT_TRUE(audio->HasSound("tap"));
    EXPECT_TRUE(audio->HasSound("win"));
    // Making the manager does not write the default choice; the file appears with the first
    // switch.
    EXPECT_EQ(data.Read("sound_data.data"), std::nullopt);
    sound->PlaySound("tap", {.pitch = 1.25f});
    ASSERT_EQ(audio->Recorder().Records().size(), 1u);
    EXPECT_EQ(audio->Recorder().Records()[0].sound, "tap");
    EXPECT_EQ(audio->Recorder().Records()[0].pitch, 1.25f);
}

TEST_F(SoundTest, TheSwitchMutesTheServerAndIsSavedAtOnce) {
    auto sound = Make();
    sound->DisableSound();
    EXPECT_FALSE(sound->IsSoundOn());
    EXPECT_TRUE(audio->IsMuted());
    EXPECT_EQ(data.Read("sound_data.data"), R"({"sound_on":false})");
    EXPECT_EQ(data.files.DurableContent("/data/sound_data.data"), R"({"sound_on":false})")
        << "written through the store: synced and renamed into place";
    sound->PlaySound("tap");
    // Goes straight to the server, past the manager. It stays silent as well, so the mute sits in
    // the server and not just in PlaySound.
    audio->Play("win");
    EXPECT_TRUE(audio->Recorder().Records().empty()) << "nothing is heard while off";

    sound->EnableSound();
    EXPECT_FALSE(audio->IsMuted());
    EXPECT_EQ(data.Read("sound_data.data"), R"({"sound_on":true})");
    sound->PlaySound("tap");
    // Exactly one: the "tap" asked for while muted was dropped, not kept for later.
    EXPECT_EQ(audio->Recorder().Count("tap"), 1u);
}

TEST_F(SoundTest, ASavedOffMutesFromTheStart) {
    data.Put("sound_data.data", R"({"sound_on":false})");
    auto sound = Make();
    EXPECT_FALSE(sound->IsSoundOn());
    // The server must be muted during construction, before any call to the switch.
    EXPECT_TRUE(audio->IsMuted());
    sound->PlaySound("tap");
    EXPECT_TRUE(audio->Recorder().Records().empty());
}

TEST_F(SoundTest, ASavedValueThatIsNotABooleanIsSetAsideAndSoundIsOn) {
    // The file is valid JSON, but its value cannot become a boolean. The default applies, and the
    // old text is kept aside.
    data.Put("sound_data.data", R"({"sound_on":"loud"})");
    auto sound = Make();
    EXPECT_TRUE(sound->IsSoundOn());
    EXPECT_FALSE(audio->IsMuted());
    ASSERT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_THAT(log.Lines().back().text, ::testing::HasSubstr("sound_on"));
    EXPECT_EQ(data.Read("sound_data.data.corrupt"), R"({"sound_on":"loud"})") << "nothing is lost";
}

TEST_F(SoundTest, ANumberSavedForTheChoiceConvertsToABoolean) {
    data.Put("sound_data.data", R"({"sound_on":0})");
    EXPECT_FALSE(Make()->IsSoundOn());
    // Replaces the file before a second manager is made, since the saved choice is read at
    // construction.
    data.Put("sound_data.data", R"({"sound_on":1})");
    EXPECT_TRUE(Make()->IsSoundOn());
}

TEST_F(SoundTest, ADamagedStoreIsSetAsideAndSoundIsOn) {
    // The text breaks off in the middle of a word, so the file as a whole cannot be parsed, not
    // just one value.
    data.Put("sound_data.data", "{\"sound_on\":fal");
    auto sound = Make();
    EXPECT_TRUE(sound->IsSoundOn());
    EXPECT_EQ(data.Read("sound_data.data.corrupt"), "{\"sound_on\":fal") << "nothing is lost";
    // Saving must work again after the damage: the switch writes a new file under the usual name.
    sound->DisableSound();
    EXPECT_EQ(data.Read("sound_data.data"), R"({"sound_on":false})");
}

TEST_F(SoundTest, ASwitchThatCannotBeSavedHoldsForTheRunAndIsSavedByTheNextSwitch) {
    auto sound = Make();
    // Set after construction, so the failure belongs to the switch. The mute must take effect
    // although the save does not.
    data.files.SetReadOnly(testing::kDataFolder, true);
    EXPECT_NO_THROW(sound->DisableSound());
    EXPECT_FALSE(sound->IsSoundOn());
    EXPECT_TRUE(audio->IsMuted());
    EXPECT_EQ(data.Read("sound_data.data"), std::nullopt);
    ASSERT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_THAT(log.Lines().back().text, ::testing::HasSubstr("sound_data.data cannot be written"));
    data.files.SetReadOnly(testing::kDataFolder, false);
    sound->EnableSound();
    // Ends on "off" again, so the file shows that the last of the two switches was written.
    sound->DisableSound();
    EXPECT_EQ(data.Read("sound_data.data"), R"({"sound_on":false})");
}

TEST_F(SoundTest, AMissingSoundIsWarnedAboutOnceWhenMadeAndStaysSilent) {
    // The fixture writes no file for "fanfare", so loading it fails while "tap" loads as usual.
    constexpr std::array<std::string_view, 2> sounds = {"tap", "fanfare"};
    auto sound = Make(sounds);
    ASSERT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_THAT(log.Lines().back().text, ::testing::HasSubstr("/sounds/fanfare.wav"));
    sound->PlaySound("fanfare");
    sound->PlaySound("tap");
    // Playing the missing sound adds no second warning, so a sound played often cannot flood the
    // log.
    EXPECT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_EQ(audio->Recorder().Count("fanfare"), 0u);
    EXPECT_EQ(audio->Recorder().Count("tap"), 1u);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
