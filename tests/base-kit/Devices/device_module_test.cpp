/*
 * Checks how the module puts a device manager together: the model comes from the device server,
 * and the country from the bridge's default locale, upper-cased, or empty when the locale has
 * none. Several tests use a scripted bridge that counts open handles, where a balance of 0 shows
 * that what was opened has been released, even after a failed read. Bridge errors are not
 * swallowed; they surface from ProvideDeviceManager or from a later read on the manager.
 */
#include "base-kit/Devices/device_module.h"
#include "tests/base-kit/Devices/device_test_support.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::BaseKit::Devices {
namespace {

using testing::DeviceWorld;

// A bridge whose default locale is null, or whose locale has a null country, or that fails.
class ScriptedBridge : public pulley::AndroidBridge {
public:
    // Lowercase is the mode in which the country read succeeds, with "gb"; the others end it at a
    // different step.
    enum class Mode { NullLocale, NullCountry, Lowercase, Unavailable };
    explicit ScriptedBridge(Mode mode, int* openHandles)
        : _mode(mode)
        , _open(openHandles) {}

    pulley::JavaHandle OpenClass(std::string_view) override {
        if (_mode == Mode::Unavailable) {
            // Thrown before the count goes up, so a failed open leaves nothing to release.
            throw pulley::AndroidBridgeError("java classes unavailable");
        }
        ++*_open;
        return 1;
    }
    pulley::JavaHandle CallStaticObjectMethod(pulley::JavaHandle, std::string_view) override {
        if (_mode == Mode::NullLocale) {
            // 0 is the null reference. It is not counted as open, and Release ignores it in turn.
            return 0;
        }
        ++*_open;
        return 2;
    }
    // Fails in every mode, which lets a manager be made normally and its API level read fail
    // afterwards.
    std::int32_t GetStaticIntField(pulley::JavaHandle, std::string_view) override {
        throw pulley::AndroidBridgeError("no field");
    }
    std::optional<std::string> CallStringMethod(pulley::JavaHandle, std::string_view) override {
        if (_mode == Mode::NullCountry) {
            return std::nullopt;
        }
        return "gb";
    }
    void Release(pulley::JavaHandle handle) noexcept override {
        // Without this check, releasing a null locale would take the balance to -1.
        if (handle != 0) {
            --*_open;
        }
    }

private:
    Mode _mode;
    // The counter belongs to the test, which declares it before the world holding this bridge so
    // that it outlives the bridge.
    int* _open;
};

TEST(DeviceModule, ReadsTheModelAndTheLocaleCountry) {
    // The country is the part after the underscore, here FR.
    DeviceWorld world(testing::EnvironmentValues{{"LANG", "fr_FR.UTF-8"}});
    const auto manager = DeviceModule(*world.device).ProvideDeviceManager();
    EXPECT_EQ(manager->GetDeviceType(), "samsung SM-G991B");
    EXPECT_EQ(manager->GetDeviceCountryCode(), "FR");
    EXPECT_EQ(manager->GetDeviceCountryName(), "France");
}

TEST(DeviceModule, UpperCasesTheCountry) {
    int open = 0;
    DeviceWorld world({}, pulley::Settings::Empty(),
                      std::make_unique<ScriptedBridge>(ScriptedBridge::Mode::Lowercase, &open));
    EXPECT_EQ(DeviceModule(*world.device).ProvideDeviceManager()->GetDeviceCountryCode(), "GB");
    // Two handles were counted, 1 for the class and 2 for the locale, and both must be given back.
    EXPECT_EQ(open, 0) << "the class and the locale object are released";
}

TEST(DeviceModule, ALocaleWithoutCountryGivesAnEmptyCodeAndTheUnitedStates) {
    // This locale name has no country part, so the code is empty and the name takes its fallback.
    DeviceWorld world(testing::EnvironmentValues{{"LANG", "C.UTF-8"}});
    const auto manager = DeviceModule(*world.device).ProvideDeviceManager();
    EXPECT_EQ(manager->GetDeviceCountryCode(), "");
    EXPECT_EQ(manager->GetDeviceCountryName(), "United States");
}

TEST(DeviceModule, ANullLocaleOrCountryGivesAnEmptyCode) {
    // The first mode opens only the class, the second the class and the locale; both must return
    // to 0.
    for (const auto mode : {ScriptedBridge::Mode::NullLocale, ScriptedBridge::Mode::NullCountry}) {
        int open = 0;
        DeviceWorld world({}, pulley::Settings::Empty(),
                          std::make_unique<ScriptedBridge>(mode, &open));
        EXPECT_EQ(DeviceModule(*world.device).ProvideDeviceManager()->GetDeviceCountryCode(), "");
        EXPECT_EQ(open, 0);
    }
}

TEST(DeviceModule, AFailingBridgeReachesTheCaller) {
    int open = 0;
    DeviceWorld world({}, pulley::Settings::Empty(),
                      std::make_unique<ScriptedBridge>(ScriptedBridge::Mode::Unavailable, &open));
    // The very first bridge call fails, and no manager with an empty country is made in its place.
    EXPECT_THROW(DeviceModule(*world.device).ProvideDeviceManager(), pulley::AndroidBridgeError);
}

TEST(DeviceModule, AFailingApiLevelReadReleasesTheClassAndReachesTheCaller) {
    int open = 0;
    DeviceWorld world({}, pulley::Settings::Empty(),
                      std::make_unique<ScriptedBridge>(ScriptedBridge::Mode::Lowercase, &open));
    // Making the manager succeeds in this mode. Only the version read below reaches the integer
    // field that throws.
    const auto manager = DeviceModule(*world.device).ProvideDeviceManager();
    EXPECT_THROW(manager->GetDeviceVersion(), pulley::AndroidBridgeError);
    EXPECT_EQ(open, 0) << "the class handle is released after the failed read";
}

TEST(DeviceModule, MakesANewManagerEveryCall) {
    DeviceWorld world;
    const DeviceModule module(*world.device);
    // Both results stay alive during the comparison, so equal addresses could only mean a shared
    // manager.
    EXPECT_NE(module.ProvideDeviceManager(), module.ProvideDeviceManager());
}

} // namespace
} // namespace Talvo::Kit::BaseKit::Devices
