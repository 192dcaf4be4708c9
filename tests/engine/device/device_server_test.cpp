/*
 * Checks that the device server brings together screen metrics, device model, application info,
 * the Android bridge and haptics. The screen is read from the input server in the same World,
 * while the model comes from the definition or the settings. NoEnvironment and an empty memory
 * file system keep the host's variables and firmware files out of the results.
 */
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "engine/device/android_bridge_stand_in.h"
#include "engine/device/device_server.h"
#include "engine/input/input_server.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

std::optional<std::string> NoEnvironment(const char*) {
    return std::nullopt;
}

TEST(DeviceServer, ReadsTheScreenFromTheInputState) {
    World world;
    MemoryFileSystem fs;
    InputServer& input = world.EmplaceServer<InputServer>(world);
    DeviceServer& device = world.EmplaceServer<DeviceServer>(
        world, Settings::Empty(), DeviceServerDefinition{}, NoEnvironment, fs);
    // The size is set after the device server was built, so Screen() has to read the input state
    // when it is called, not a copy taken at construction.
    input.State().SetScreen(1080, 2340, 401.0f);
    const ScreenMetrics screen = device.Screen();
    EXPECT_EQ(screen.widthPixels, 1080);
    EXPECT_EQ(screen.heightPixels, 2340);
    EXPECT_EQ(screen.dpi, 401.0f);
}

TEST(DeviceServer, WithoutInputTheScreenIsUnknown) {
    World world;
    MemoryFileSystem fs;
    // This World holds no input server, so the metrics stay at zero instead of the call failing.
    DeviceServer device(world, Settings::Empty(), {}, NoEnvironment, fs);
    EXPECT_EQ(device.Screen().widthPixels, 0);
    EXPECT_EQ(device.Screen().dpi, 0.0f);
}

TEST(DeviceServer, TakesTheDeviceModelFromTheDefinitionThenTheSettings) {
    World world;
    MemoryFileSystem fs;
    Settings settings = Settings::Empty();
    settings.Set("DeviceModel", "samsung SM-G991B");
    DeviceServer fromSettings(world, settings, {}, NoEnvironment, fs);
    EXPECT_EQ(fromSettings.DeviceModel(), "samsung SM-G991B");

    DeviceServerDefinition definition;
    // The settings passed below still name another model, so this shows that the definition wins.
    definition.deviceModel = "Google Pixel 7";
    definition.application = {std::nullopt, "2.3.4"};
    DeviceServer fromDefinition(world, settings, std::move(definition), NoEnvironment, fs);
    EXPECT_EQ(fromDefinition.DeviceModel(), "Google Pixel 7");
    EXPECT_EQ(fromDefinition.Application().packageIdentifier, std::nullopt);
    EXPECT_EQ(fromDefinition.Application().version, "2.3.4");
}

TEST(DeviceServer, UsesTheStandInBridgeByDefault) {
    World world;
    MemoryFileSystem fs;
    Settings settings = Settings::Empty();
    settings.Set("AndroidSdkInt", 29);
    DeviceServer device(world, settings, {}, NoEnvironment, fs);
    AndroidJavaClass version(device.Bridge(), "android.os.Build$VERSION");
    EXPECT_EQ(version.GetStaticInt("SDK_INT"), 29);
    ScopedLogCapture log;
    device.Haptics().PlayPulse(HapticPulseKind::Success);
    EXPECT_EQ(device.Haptics().PulseCount(HapticPulseKind::Success), 1u);
}

} // namespace
} // namespace pulley
