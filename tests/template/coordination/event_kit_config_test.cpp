/*
 * Checks which endpoint, app key and flags GetPrototypeConfig chooses from the build type, the
 * editor flag, the market and the device target. Each constant holds its own name in lower case,
 * so the chosen string shows which constant was picked. Tests change the fixture's fake device,
 * market or constants first and then build a fresh config from them. The last test covers null
 * arguments, both through the factory and through the constructor itself.
 */
#include "base-kit/Utils/precondition.h"
#include "template/coordination/event_kit_config.h"
#include "tests/template/coordination/coordination_test_support.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using Kit::BaseKit::Devices::DeviceTarget;
using Kit::BaseKit::MarketDistributions::CountryDistribution;
using Kit::BaseKit::Utils::NullArgumentError;

struct EventKitConfigTest : ::testing::Test {
    testing::KitWorld kit;
    std::shared_ptr<testing::FakeDevice> device = std::make_shared<testing::FakeDevice>();
    testing::FakeMarket market;
    GameCoordinatorConstants constants =
        GameCoordinatorConstants::FromSettings(testing::DistinctConstants());

    EventKitConfig Get() {
        // Reads the fixture's fields at the time of the call, so a test must set the device,
        // market and constants before it. An earlier config is not reused.
        return EventKitConfig::GetPrototypeConfig(kit.host, device, &market, "skyqueue",
                                                  "1470258369", kit.folder, constants);
    }
};

TEST_F(EventKitConfigTest, AnAndroidReleaseBuildWorldwideGetsTheProductionSettings) {
    const EventKitConfig config = Get();
    EXPECT_EQ(config.Host, kit.host);
    EXPECT_EQ(config.DeviceManager, device);
    EXPECT_TRUE(config.Prod);
    EXPECT_TRUE(config.WwConfig);
    EXPECT_EQ(config.PrototypeKey, "skyqueue");
    EXPECT_EQ(config.AttributionDevKey, "attributiondevkey");
    EXPECT_EQ(config.EventURL, "eventsurlprodww");
    EXPECT_EQ(config.XAppKey, "appkeyandroidww");
    EXPECT_EQ(config.IosAppId, "1470258369");
    ASSERT_NE(config.InstallationIdProvider, nullptr);
    EXPECT_TRUE(kit.files.Exists("/data/game_event_iid.dat")) << "a new provider made the id";
}

// The endpoint depends on build and region, the key on region and target. Either a development
// build or the editor alone is enough to leave production, as the fifth row shows with only the
// editor flag set. The last row shows that an unsupported target takes the iOS key, not an empty
// one.
TEST_F(EventKitConfigTest, ChoosesTheEndpointAndKeyByBuildRegionAndTarget) {
    const struct {
        bool developmentBuild;
        bool editor;
        CountryDistribution country;
        DeviceTarget target;
        bool prod;
        const char* url;
        const char* key;
    } cases[] = {
        {false, false, CountryDistribution::WorldWide, DeviceTarget::Android, true,
         "eventsurlprodww", "appkeyandroidww"},
        {false, false, CountryDistribution::China, DeviceTarget::Android, true, "eventsurlprodcn",
         "appkeyandroidcn"},
        {true, false, CountryDistribution::WorldWide, DeviceTarget::Android, false,
         "eventsurldevww", "appkeyandroidww"},
        {true, false, CountryDistribution::China, DeviceTarget::Ios, false, "eventsurldevcn",
         "appkeyioscn"},
        {false, true, CountryDistribution::WorldWide, DeviceTarget::Ios, false, "eventsurldevww",
         "appkeyiosww"},
        {false, false, CountryDistribution::WorldWide, DeviceTarget::NotSupported, true,
         "eventsurlprodww", "appkeyiosww"},
    };
    for (const auto& c : cases) {
        // All four inputs are set on every pass, because the device and market are shared by the
        // rows and would otherwise keep values from the row before.
        device->developmentBuild = c.developmentBuild;
        device->editor = c.editor;
        device->deviceTarget = c.target;
        market.country = c.country;
        const EventKitConfig config = Get();
        EXPECT_EQ(config.Prod, c.prod) << c.url;
        EXPECT_EQ(config.WwConfig, c.country == CountryDistribution::WorldWide) << c.url;
        EXPECT_EQ(config.EventURL, c.url);
        EXPECT_EQ(config.XAppKey, c.key) << c.url;
    }
}

// The fake device counts reads of its editor flag. A development build already settles the
// question, so the count stays at 0; the second config needs the flag and reads it exactly once,
// which makes the running total 1.
TEST_F(EventKitConfigTest, TheEditorIsAskedOnlyWhenTheBuildIsNoDevelopmentBuild) {
    device->developmentBuild = true;
    Get();
    EXPECT_EQ(device->editorReads, 0);
    device->developmentBuild = false;
    Get();
    EXPECT_EQ(device->editorReads, 1);
}

TEST_F(EventKitConfigTest, WithTheShippedSettingsChinaGetsTheWorldwideValues) {
    pulley::Settings settings = pulley::Settings::Empty();
    settings.Set("AppKeyAndroidWw", "k");
    settings.Set("EventsUrlProdWw", "https://events.example.com/ev");
    // Only two worldwide values are set here, replacing the distinct constants of the fixture.
    // WwConfig still turns false for China, so the fallback changes the values and not the region
    // flag.
    constants = GameCoordinatorConstants::FromSettings(settings);
    market.country = CountryDistribution::China;
    const EventKitConfig config = Get();
    EXPECT_FALSE(config.WwConfig);
    EXPECT_EQ(config.XAppKey, "k");
    EXPECT_EQ(config.EventURL, "https://events.example.com/ev");
}

TEST_F(EventKitConfigTest, RefusesNullsInOrder) {
    EXPECT_THROW(EventKitConfig::GetPrototypeConfig(nullptr, nullptr, nullptr, std::nullopt,
                                                    std::nullopt, kit.folder, constants),
                 NullArgumentError);
    EXPECT_THROW(EventKitConfig::GetPrototypeConfig(kit.host, device, nullptr, "k", "i", kit.folder,
                                                    constants),
                 NullArgumentError);
    EXPECT_THROW(EventKitConfig::GetPrototypeConfig(kit.host, device, &market, std::nullopt, "i",
                                                    kit.folder, constants),
                 NullArgumentError);
    EXPECT_THROW(EventKitConfig::GetPrototypeConfig(kit.host, device, &market, "k", std::nullopt,
                                                    kit.folder, constants),
                 NullArgumentError);
    // All four refused calls must leave no id file, so the arguments are checked before an
    // installation id is stored. This has to be asserted before the test makes a provider of its
    // own on the same folder.
    EXPECT_FALSE(kit.files.Exists("/data/game_event_iid.dat")) << "nothing was made";
    const auto provider = std::make_shared<Kit::BaseKit::InstallationIdProvider>(kit.folder);
    // Calls the constructor directly, with everything but the five strings fixed and valid, so
    // that each one can be left out in turn.
    const auto make = [&](std::optional<std::string> a, std::optional<std::string> b,
                          std::optional<std::string> c, std::optional<std::string> d,
                          std::optional<std::string> e) {
        return EventKitConfig(kit.host, device, provider, true, true, a, b, c, d, e, kit.folder,
                              constants);
    };
    // The complete set must be accepted first; only then does a throw below point to the single
    // value that is missing.
    EXPECT_NO_THROW(make("p", "a", "u", "x", "i"));
    EXPECT_THROW(make(std::nullopt, "a", "u", "x", "i"), NullArgumentError);
    EXPECT_THROW(make("p", std::nullopt, "u", "x", "i"), NullArgumentError);
    EXPECT_THROW(make("p", "a", std::nullopt, "x", "i"), NullArgumentError);
    EXPECT_THROW(make("p", "a", "u", std::nullopt, "i"), NullArgumentError);
    EXPECT_THROW(make("p", "a", "u", "x", std::nullopt), NullArgumentError);
    // The provider is the one pointer tested here, with all five strings present.
    EXPECT_THROW(EventKitConfig(kit.host, device, nullptr, true, true, "p", "a", "u", "x", "i",
                                kit.folder, constants),
                 NullArgumentError);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
