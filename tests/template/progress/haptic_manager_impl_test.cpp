/*
 * Builds a haptic manager on a fake device manager, a recorder that keeps what would have been
 * played, a hand-driven clock and an in-memory data folder. A test may first put a saved choice in
 * the folder, then calls Make, moves time on with Advance, and checks the recorded haptics, the
 * text of the saved file and the captured warnings. Construction reads the saved choice and writes
 * the file, so anything that should affect it has to be in place before Make runs.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/device/haptics_recorder.h"
#include "template/progress/haptic_manager_impl.h"
#include "tests/base-kit/MarketDistributions/fake_device_manager.h"
#include "tests/template/progress/store_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using Kit::BaseKit::Devices::DeviceTarget;
using pulley::HapticPulseKind;

struct HapticTest : ::testing::Test {
    pulley::ScopedLogCapture log;
    testing::MemoryDataFolder data;
    pulley::HapticsRecorder device;
    pulley::Clock clock;
    // Running sum of the steps given to Advance. The clock gets this sum together with the step,
    // so Advance(1.0) followed by Advance(0.3) puts it at 1.3.
    double realtime = 0.0;
    std::shared_ptr<Kit::BaseKit::testing::FakeDeviceManager> deviceManager =
        std::make_shared<Kit::BaseKit::testing::FakeDeviceManager>();

    // Uses the fixture's device manager as it is at the moment of the call. The defaults switch
    // both platforms on and set no delay, so a test names just the setting it is about.
    std::unique_ptr<HapticManagerImpl> Make(float minDelay = 0.0f, bool iOS = true,
                                            bool android = true) {
        return std::make_unique<HapticManagerImpl>(deviceManager, iOS, android, minDelay, device,
                                                   clock, data.folder);
    }
    // Starts a frame `seconds` after the previous one.
    void Advance(double seconds) {
        realtime += seconds;
        clock.BeginFrame(seconds, realtime);
    }
};

TEST_F(HapticTest, AFirstRunIsOnAndWritesTheFileDuringConstruction) {
    auto haptics = Make();
    EXPECT_TRUE(haptics->IsHapticOn());
    // Read before either switch is called, so the text can only come from the constructor.
    EXPECT_EQ(data.Read("haptics_data.data"), R"({"haptics_on":true})");
    haptics->Haptic(HapticKind::LightImpact);
    // ASSERT ends the test here if nothing was recorded, because the lines below index the first
    // record.
    ASSERT_EQ(device.Records().size(), 1u);
    EXPECT_EQ(device.Records()[0].kind, HapticPulseKind::LightImpact);
    EXPECT_FALSE(device.Records()[0].pulseOptions.fallBackToVibration);
    EXPECT_FALSE(device.Records()[0].pulseOptions.rumbleControllers);
}

TEST_F(HapticTest, ASavedOffStaysOffAndIsWrittenAgain) {
    // The spaces in this text differ from the form the store writes. That lets the comparison
    // below tell a rewritten file from one that was left alone.
    data.Put("haptics_data.data", R"({ "haptics_on" : false })");
    auto haptics = Make();
    EXPECT_FALSE(haptics->IsHapticOn());
    EXPECT_EQ(data.Read("haptics_data.data"), R"({"haptics_on":false})")
        << "construction rewrites the file";
    Advance(10.0);
    haptics->Haptic(HapticKind::Success);
    haptics->ContinuousHaptic(1.0f, 1.0f, 0.5f);
    EXPECT_TRUE(device.Records().empty());
}

TEST_F(HapticTest, ANumberSavedForTheChoiceConvertsToABoolean) {
    data.Put("haptics_data.data", R"({"haptics_on":0})");
    EXPECT_FALSE(Make()->IsHapticOn());
    // The manager made above rewrote the file, so the number has to be put in afresh. Using 2
    // instead of 1 shows that the conversion is not a comparison with 1.
    data.Put("haptics_data.data", R"({"haptics_on":2})");
    EXPECT_TRUE(Make()->IsHapticOn());
}

TEST_F(HapticTest, EnableAndDisableSaveAtOnce) {
    auto haptics = Make();
    haptics->DisableHaptic();
    // Nothing asks for a save between the switch and this read, so the switch itself must have
    // written the file.
    EXPECT_EQ(data.Read("haptics_data.data"), R"({"haptics_on":false})");
    haptics->EnableHaptic();
    EXPECT_EQ(data.Read("haptics_data.data"), R"({"haptics_on":true})");
}

TEST_F(HapticTest, WithNoDelayTwoPulsesOfAKindInOneFrameBothPlay) {
    auto haptics = Make(0.0f);
    Advance(1.0);
    haptics->Haptic(HapticKind::Selection);
    // No time passes between the two calls. With a minimum delay of 0, an elapsed time of 0 must
    // count as long enough, so the limit has to drop on "less than" and not on "less or equal".
    haptics->Haptic(HapticKind::Selection);
    EXPECT_EQ(device.PulseCount(HapticPulseKind::Selection), 2u);
}

TEST_F(HapticTest, TheDelayLimitsEachKindOnItsOwn) {
    auto haptics = Make(0.5f);
    Advance(1.0);
    haptics->Haptic(HapticKind::LightImpact); // t = 1.0: plays
    Advance(0.3);
    haptics->Haptic(HapticKind::LightImpact); // t = 1.3: 0.3 s after, dropped
    haptics->Haptic(HapticKind::HeavyImpact); // another kind: plays
    Advance(0.2);
    // Exactly the delay is enough. The pulse dropped at 1.3 must not restart the wait either:
    // counted from there, only 0.2 s would have passed and this one would be dropped too.
    haptics->Haptic(HapticKind::LightImpact); // t = 1.5: 0.5 s after, plays
    std::vector<HapticPulseKind> played;
    for (const auto& record : device.Records()) {
        played.push_back(record.kind);
    }
    EXPECT_EQ(played, (std::vector<HapticPulseKind>{HapticPulseKind::LightImpact,
                                                    HapticPulseKind::HeavyImpact,
                                                    HapticPulseKind::LightImpact}));
}

TEST_F(HapticTest, PlatformSwitchesFollowTheTarget) {
    // In the first four rows the two switches are opposite, so reading the wrong platform's switch
    // would turn the result around. The last row has both off and still plays, because neither
    // switch applies to that target.
    const struct {
        DeviceTarget target;
        bool iOS;
        bool android;
        bool plays;
    } cases[] = {
        {DeviceTarget::Ios, false, true, false},
        {DeviceTarget::Ios, true, false, true},
        {DeviceTarget::Android, true, false, false},
        {DeviceTarget::Android, false, true, true},
        {DeviceTarget::NotSupported, false, false, true},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all rows, so records of the previous row would spoil the
        // count.
        device.Clear();
        deviceManager->deviceTarget = c.target;
        auto haptics = Make(0.0f, c.iOS, c.android);
        Advance(1.0);
        haptics->Haptic(HapticKind::Warning);
        haptics->ContinuousHaptic(0.5f, 0.5f, 0.1f);
        // Two records are expected when the target plays, one for the pulse and one for the
        // continuous haptic, so both paths must obey the switch.
        EXPECT_EQ(device.Records().size(), c.plays ? 2u : 0u)
            << static_cast<int>(c.target) << c.iOS << c.android;
    }
}

TEST_F(HapticTest, AContinuousHapticInTheFirstDelayOfTheAppIsDropped) {
    auto haptics = Make(0.5f);
    Advance(0.25);
    haptics->ContinuousHaptic(0.8f, 0.2f, 1.5f); // t = 0.25 < 0 + 0.5
    EXPECT_TRUE(device.Records().empty());
    Advance(0.25);
    haptics->ContinuousHaptic(0.8f, 0.2f, 1.5f); // t = 0.5
    Advance(0.25);
    haptics->ContinuousHaptic(0.8f, 0.2f, 1.5f); // t = 0.75, 0.25 after the last: dropped
    ASSERT_EQ(device.ContinuousCount(), 1u);
    const auto& played = device.Records()[0];
    // Exact comparison works here because the values are expected to reach the device unchanged.
    EXPECT_EQ(played.continuous.intensity, 0.8f);
    EXPECT_EQ(played.continuous.sharpness, 0.2f);
    EXPECT_EQ(played.continuous.durationSeconds, 1.5f);
    EXPECT_FALSE(played.continuousOptions.fallBackToPulse);
}

TEST_F(HapticTest, RefusesAKindOutsideTheEnumeration) {
    auto haptics = Make();
    // The cast makes a value that names no kind. It must be refused with an exception before
    // anything reaches the device.
    EXPECT_THROW(haptics->Haptic(static_cast<HapticKind>(10)), std::invalid_argument);
    haptics->Haptic(HapticKind::None);
    EXPECT_EQ(device.PulseCount(HapticPulseKind::None), 1u) << "None is a kind; it plays nothing";
}

TEST_F(HapticTest, RefusesANullDeviceManager) {
    // Make passes this pointer on, so emptying it hands the constructor a null device manager.
    deviceManager.reset();
    EXPECT_THROW(Make(), Kit::BaseKit::Utils::NullArgumentError);
}

TEST_F(HapticTest, AnUnwritableDataFolderDoesNotStopConstructionNorASwitch) {
    // Set before Make, because the constructor already writes the file and that write has to fail
    // as well.
    data.files.SetReadOnly(testing::kDataFolder, true);
    auto haptics = Make();
    EXPECT_TRUE(haptics->IsHapticOn());
    ASSERT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_THAT(log.Lines().back().text,
                ::testing::HasSubstr("haptics_data.data cannot be written (cannot "));
    haptics->Haptic(HapticKind::Success);
    EXPECT_EQ(device.PulseCount(HapticPulseKind::Success), 1u);
    EXPECT_NO_THROW(haptics->DisableHaptic());
    EXPECT_FALSE(haptics->IsHapticOn()) << "the choice holds for this run";
    // DisableHaptic failed to write too, yet the count is still the 1 left by construction:
    // repeated failures on one file do not fill the log.
    EXPECT_EQ(log.Count(pulley::LogLevel::Warning), 1u) << "one warning for the file";
    data.files.SetReadOnly(testing::kDataFolder, false);
    // With the folder writable again, the next switch saves without a new manager being made.
    haptics->EnableHaptic();
    EXPECT_EQ(data.Read("haptics_data.data"), R"({"haptics_on":true})");
}

TEST_F(HapticTest, ASavedChoiceItCannotReadIsOnAndTheFileIsKeptAside) {
    // This is well-formed JSON whose value cannot become a boolean. The original text moves to the
    // ".corrupt" file, and construction then writes the default choice in its place.
    data.Put("haptics_data.data", R"({"haptics_on":"maybe"})");
    auto haptics = Make();
    EXPECT_TRUE(haptics->IsHapticOn()) << "the default choice";
    EXPECT_EQ(data.Read("haptics_data.data"), R"({"haptics_on":true})");
    EXPECT_EQ(data.Read("haptics_data.data.corrupt"), R"({"haptics_on":"maybe"})");
    EXPECT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
