/*
 * Checks how FromSettings fills the constants from a settings object. A value that is set is taken
 * under its own name, an unset China value takes the worldwide one, and an endpoint with nothing
 * to fall back on becomes the local collector.
 */
#include "template/coordination/game_coordinator_constants.h"
#include "tests/template/coordination/coordination_test_support.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

TEST(GameCoordinatorConstants, WithoutSettingsKeysAreEmptyAndEndpointsTheLocalCollector) {
    const GameCoordinatorConstants c =
        GameCoordinatorConstants::FromSettings(pulley::Settings::Empty());
    EXPECT_EQ(c.AttributionDevKey, "");
    EXPECT_EQ(c.AppKeyAndroidWw, "");
    EXPECT_EQ(c.AppKeyIosCn, "");
    EXPECT_EQ(c.EventsUrlProdWw, "http://127.0.0.1:8750/ev");
    EXPECT_EQ(c.EventsUrlDevCn, "http://127.0.0.1:8750/ev");
    EXPECT_EQ(c.SessionUrlProd, "http://127.0.0.1:8750/ping");
    EXPECT_EQ(c.SessionUrlDev, "http://127.0.0.1:8750/ping");
    // Read through the class, not the instance: this id does not come from the settings.
    EXPECT_EQ(GameCoordinatorConstants::XAppID, "pilot_titles");
}

// The values differ from each other, so two constants that swapped their setting names would fail
// here.
TEST(GameCoordinatorConstants, EachIsTheSettingOfItsName) {
    const GameCoordinatorConstants c =
        GameCoordinatorConstants::FromSettings(testing::DistinctConstants());
    EXPECT_EQ(c.AttributionDevKey, "attributiondevkey");
    EXPECT_EQ(c.AppKeyAndroidWw, "appkeyandroidww");
    EXPECT_EQ(c.AppKeyAndroidCn, "appkeyandroidcn");
    EXPECT_EQ(c.AppKeyIosWw, "appkeyiosww");
    EXPECT_EQ(c.AppKeyIosCn, "appkeyioscn");
    EXPECT_EQ(c.EventsUrlProdWw, "eventsurlprodww");
    EXPECT_EQ(c.EventsUrlProdCn, "eventsurlprodcn");
    EXPECT_EQ(c.EventsUrlDevWw, "eventsurldevww");
    EXPECT_EQ(c.EventsUrlDevCn, "eventsurldevcn");
    EXPECT_EQ(c.SessionUrlProd, "sessionurlprod");
    EXPECT_EQ(c.SessionUrlDev, "sessionurldev");
}

TEST(GameCoordinatorConstants, ChinaValuesDefaultToTheWorldwideOnes) {
    // The shipped settings give China the worldwide values; a file with only those is enough.
    pulley::Settings settings = pulley::Settings::Empty();
    settings.Set("AppKeyAndroidWw", "android-key");
    settings.Set("AppKeyIosWw", "ios-key");
    settings.Set("EventsUrlProdWw", "https://events.example.com/ev");
    const GameCoordinatorConstants c = GameCoordinatorConstants::FromSettings(settings);
    EXPECT_EQ(c.AppKeyAndroidCn, "android-key");
    EXPECT_EQ(c.AppKeyIosCn, "ios-key");
    EXPECT_EQ(c.EventsUrlProdCn, "https://events.example.com/ev");
    // The fallback stays within the build type. Only the production URL was set, so the
    // development URL for China falls back to the unset worldwide development one and ends at the
    // local collector.
    EXPECT_EQ(c.EventsUrlDevCn, "http://127.0.0.1:8750/ev");
}

} // namespace
} // namespace Talvo::PrototypeTemplate
