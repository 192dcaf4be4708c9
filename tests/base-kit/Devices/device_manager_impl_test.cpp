/*
 * Checks what a device manager answers about the model, country, screen, API level and build. The
 * model, the country code and the build flavour are handed to the constructor, while screen
 * answers are worked out at the time of the call: tests resize the world's screen after making the
 * manager and expect the new result at once. The API level is read through the device server's
 * bridge.
 */
#include "base-kit/Devices/device_manager_impl.h"
#include "tests/base-kit/Devices/device_test_support.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::BaseKit::Devices {
namespace {

using testing::DeviceWorld;

TEST(DeviceManagerImpl, AnswersTheModelAndCountryItWasMadeWith) {
    DeviceWorld world;
    const DeviceManagerImpl manager("samsung SM-G991B", "FR", *world.device);
    EXPECT_EQ(manager.GetDeviceType(), "samsung SM-G991B");
    EXPECT_EQ(manager.GetDeviceCountryCode(), "FR");
    // The name is not passed in; it is looked up from the code.
    EXPECT_EQ(manager.GetDeviceCountryName(), "France");
}

TEST(DeviceManagerImpl, NamesTheUnitedStatesForAnEmptyOrUnknownCountry) {
    DeviceWorld world;
    // The lookup needs a known two-letter code: "fra" is no better than an empty one, and each
    // falls back to the same name.
    for (const char* code : {"", "XX", "fra"}) {
        EXPECT_EQ(DeviceManagerImpl("m", code, *world.device).GetDeviceCountryName(),
                  "United States")
            << code;
    }
}

// The ratio is the long side over the short one: below 1.7 is 4:3, from 1.7 to below 1.9 is 16:9,
// and 1.9 or more is 18:9. Precision matters at the edge: 1900 / 1000 in float equals 1.9f, which
// is slightly less than the double 1.9, so comparing with a double would put it in 16:9. A screen
// of 0 by 0 has no ratio and is expected as 16:9.
TEST(DeviceManagerImpl, ClassifiesTheAspectRatioInSinglePrecision) {
    const struct {
        int width;
        int height;
        ScreenRatio expected;
        const char* why;
    } cases[] = {
        {1920, 1080, ScreenRatio::ratio_16_9, "1.78"},
        {1080, 1920, ScreenRatio::ratio_16_9, "portrait: the long side over the short one"},
        {2340, 1080, ScreenRatio::ratio_18_9, "2.17"},
        {2048, 1536, ScreenRatio::ratio_4_3, "1.33"},
        {1536, 2048, ScreenRatio::ratio_4_3, "1.33 portrait"},
        {1900, 1000, ScreenRatio::ratio_18_9, "exactly 1.9f is not below 1.9f"},
        {1700, 1000, ScreenRatio::ratio_16_9, "exactly 1.7f is not below 1.7f"},
        {1699, 1000, ScreenRatio::ratio_4_3, "1.699"},
        {1000, 1000, ScreenRatio::ratio_4_3, "square"},
        {0, 0, ScreenRatio::ratio_16_9, "no screen size known yet"},
    };
    DeviceWorld world;
    const DeviceManagerImpl manager("m", "FR", *world.device);
    for (const auto& c : cases) {
        // The same manager is used throughout, so a size remembered from an earlier case would
        // show up as a failure.
        world.SetScreen(c.width, c.height);
        EXPECT_EQ(manager.GetScreenRatio(), c.expected) << c.why;
    }
}

TEST(DeviceManagerImpl, IsLandscapeOnlyWhenWiderThanHigh) {
    DeviceWorld world;
    const DeviceManagerImpl manager("m", "FR", *world.device);
    world.SetScreen(1920, 1080);
    EXPECT_TRUE(manager.IsLandscape());
    world.SetScreen(1080, 1920);
    EXPECT_FALSE(manager.IsLandscape());
    // Equal sides pin the comparison as strictly greater.
    world.SetScreen(1000, 1000);
    EXPECT_FALSE(manager.IsLandscape()) << "a square screen is not landscape";
}

TEST(DeviceManagerImpl, ClassifiesThePixelDensity) {
    // The upper bounds belong to the lower class: 200 is still Poor and 400 still Average, while
    // half a dot more moves up. A density of 0, which SetScreen uses by default, is Poor.
    const struct {
        float dpi;
        ScreenQuality expected;
    } cases[] = {
        {0.0f, ScreenQuality::Poor},      {200.0f, ScreenQuality::Poor},
        {200.5f, ScreenQuality::Average}, {400.0f, ScreenQuality::Average},
        {400.5f, ScreenQuality::Good},    {560.0f, ScreenQuality::Good},
    };
    DeviceWorld world;
    const DeviceManagerImpl manager("m", "FR", *world.device);
    for (const auto& c : cases) {
        // The size stays fixed so that only the density can change the result.
        world.SetScreen(1080, 1920, c.dpi);
        EXPECT_EQ(manager.ReadScreenQuality(), c.expected) << c.dpi;
    }
}

TEST(DeviceManagerImpl, WritesTheApiLevelAsDecimalText) {
    pulley::Settings settings = pulley::Settings::Empty();
    // The setting must be in place before the world is built, since the settings are handed to the
    // device server in its constructor.
    settings.Set("AndroidSdkInt", 30);
    DeviceWorld world({}, settings);
    const DeviceManagerImpl manager("m", "", *world.device);
    EXPECT_EQ(manager.GetDeviceVersion(), "30");
    // The static read gives the number itself, and the manager's version is the same 30 as text.
    EXPECT_EQ(DeviceManagerImpl::GetAndroidSDKInt(world.device->Bridge()), 30);
}

TEST(DeviceManagerImpl, AnswersTheBuildFlavour) {
    DeviceWorld world;
    const DeviceManagerImpl android("m", "", *world.device, BuildFlavour{});
    EXPECT_FALSE(android.IsEditor());
    EXPECT_FALSE(android.IsDevelopmentBuild());
    EXPECT_EQ(android.GetRuntimeType(), RuntimeType::Android);
    EXPECT_EQ(android.GetDeviceTarget(), DeviceTarget::Android);

    // Each field differs from the default flavour above, so an answer that ignored the given
    // flavour would fail here.
    const DeviceManagerImpl editor(
        "m", "", *world.device, BuildFlavour{RuntimeType::Editor, DeviceTarget::Ios, true, true});
    EXPECT_TRUE(editor.IsEditor());
    EXPECT_TRUE(editor.IsDevelopmentBuild());
    EXPECT_EQ(editor.GetRuntimeType(), RuntimeType::Editor);
    EXPECT_EQ(editor.GetDeviceTarget(), DeviceTarget::Ios);
}

// The result depends on how the tests were configured: a build with other option values fails here
// without any change to the code.
TEST(CurrentBuildFlavour, IsTheAndroidReleaseBuildByDefault) {
    // The CMake options' defaults: false, false, Android, Android.
    const BuildFlavour flavour = CurrentBuildFlavour();
    EXPECT_EQ(flavour.runtimeType, RuntimeType::Android);
    EXPECT_EQ(flavour.deviceTarget, DeviceTarget::Android);
    EXPECT_FALSE(flavour.developmentBuild);
    EXPECT_FALSE(flavour.editor);
}

} // namespace
} // namespace Talvo::Kit::BaseKit::Devices
