#include "engine/device/android_bridge_stand_in.h"

#include <gtest/gtest.h>

#include <map>

namespace pulley {
namespace {

// The lambda holds its own copy of the map, so the lookup stays valid after Env returns. A missing
// name gives nullopt, which is distinct from a variable set to "".
EnvironmentLookup Env(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
}

TEST(AndroidBridgeStandIn, AnswersTheDefaultLocaleFromTheProcess) {
    AndroidBridgeStandIn bridge(Settings::Empty(), Env({{"LANG", "de_AT.UTF-8"}}));
    {
        AndroidJavaClass locale(bridge, "java.util.Locale");
        AndroidJavaObject current = locale.CallStaticObject("getDefault");
        ASSERT_FALSE(current.IsNull());
        EXPECT_EQ(current.CallString("getCountry"), "AT");
        EXPECT_EQ(current.CallString("getLanguage"), "de");
        EXPECT_THROW(current.CallString("getVariant"), AndroidBridgeError);
    }
    EXPECT_EQ(bridge.OpenHandleCount(), 0u) << "class and object handles are released";
}

// The wrapper is a local, so its class handle is closed on return and callers can expect a handle
// count of zero.
std::int32_t SdkInt(AndroidBridge& bridge) {
    AndroidJavaClass version(bridge, "android.os.Build$VERSION");
    return version.GetStaticInt("SDK_INT");
}

TEST(AndroidBridgeStandIn, AnswersTheApiLevelFromTheSettings) {
    AndroidBridgeStandIn defaults(Settings::Empty());
    EXPECT_EQ(SdkInt(defaults), 30) << "Android 11 when the setting is absent";

    Settings settings = Settings::Empty();
    settings.Set("AndroidSdkInt", 34);
    AndroidBridgeStandIn configured(settings);
    EXPECT_EQ(SdkInt(configured), 34);
    EXPECT_EQ(configured.OpenHandleCount(), 0u);
}

TEST(AndroidBridgeStandIn, RefusesAnApiLevelThatIsNotA32BitInteger) {
    Settings text = Settings::Empty();
    text.Set("AndroidSdkInt", "thirty");
    EXPECT_THROW(AndroidBridgeStandIn{text}, SettingsError);
    Settings huge = Settings::Empty();
    // 2^40 fits the 64-bit setting but not a 32-bit level; cutting it to the low 32 bits would
    // silently give 0.
    huge.Set("AndroidSdkInt", std::int64_t{1} << 40);
    EXPECT_THROW(AndroidBridgeStandIn{huge}, SettingsError);
}

TEST(AndroidBridgeStandIn, FailsForWhatADeviceWouldNotHave) {
    AndroidBridgeStandIn bridge(Settings::Empty(), Env({}));
    EXPECT_THROW(AndroidJavaClass(bridge, "android.os.Vibrator"), AndroidBridgeError);
    {
        AndroidJavaClass version(bridge, "android.os.Build$VERSION");
        EXPECT_THROW(version.GetStaticInt("RELEASE_INT"), AndroidBridgeError);
        EXPECT_THROW(version.CallStaticObject("getDefault"), AndroidBridgeError);
    }
    EXPECT_EQ(bridge.OpenHandleCount(), 0u) << "released after the failed calls too";
}

TEST(AndroidBridgeStandIn, ALocaleWithoutTerritoryHasAnEmptyCountry) {
    AndroidBridgeStandIn bridge(Settings::Empty(), Env({{"LANG", "C.UTF-8"}}));
    AndroidJavaClass locale(bridge, "java.util.Locale");
    EXPECT_EQ(locale.CallStaticObject("getDefault").CallString("getCountry"), "");
}

} // namespace
} // namespace pulley
