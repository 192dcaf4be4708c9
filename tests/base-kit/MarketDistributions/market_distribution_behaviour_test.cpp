/*
 * Checks how the market component reports store and country, and what it does when the runtime
 * type and the chosen store contradict each other. Init takes the device manager and compares its
 * runtime type with the public distribution field; a contradiction is logged, passed to a
 * fatal-stop callback and then thrown. The fixture swaps that callback for one that records the
 * message, so the test process survives. The country comes from the device manager at each call
 * and therefore needs a successful Init first.
 */
#include "base-kit/MarketDistributions/market_distribution_behaviour.h"
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "tests/base-kit/MarketDistributions/fake_device_manager.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::BaseKit::MarketDistributions {
namespace {

using testing::FakeDeviceManager;

struct MarketDistributionTest : ::testing::Test {
    pulley::World world;
    MarketDistributionBehaviour& market =
        world.CreateObject("ApplicationGraph").AddComponent<MarketDistributionBehaviour>();
    std::shared_ptr<FakeDeviceManager> device = std::make_shared<FakeDeviceManager>();
    std::vector<std::string> fatalStops;

    void SetUp() override {
        // This callback returns, and that is why Init gets as far as throwing. The default one,
        // left in place in the death test, ends the process.
        market.SetFatalStop([this](std::string_view message) { fatalStops.emplace_back(message); });
    }
};

TEST_F(MarketDistributionTest, AnAndroidBuildOnGooglePassesSilently) {
    pulley::ScopedLogCapture log;
    market.Init(device);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(fatalStops.empty());
    EXPECT_EQ(market.GetStoreDistribution(), StoreDistribution::Google);
}

TEST_F(MarketDistributionTest, ChinaOnlyForTheExactCodeCn) {
    market.Init(device);
    // The comparison is exact and depends on case, so a lower-case or empty code falls back to
    // WorldWide.
    const struct {
        const char* code;
        CountryDistribution expected;
    } cases[] = {
        {"CN", CountryDistribution::China},
        {"cn", CountryDistribution::WorldWide},
        {"", CountryDistribution::WorldWide},
        {"FR", CountryDistribution::WorldWide},
    };
    for (const auto& c : cases) {
        device->countryCode = c.code;
        EXPECT_EQ(market.GetCountryDistribution(), c.expected) << c.code;
    }
    // Four cases give four reads, which also means that Init read none.
    EXPECT_EQ(device->countryReads, 4) << "the country is read on every call";
}

TEST_F(MarketDistributionTest, RuntimeAndStoreMustFit) {
    // The table pairs four runtime types with two stores, eight rows in all. Editor fits both
    // stores and NotSupported fits neither.
    const struct {
        RuntimeType runtime;
        StoreDistribution store;
        bool fits;
    } cases[] = {
        {RuntimeType::Android, StoreDistribution::Google, true},
        {RuntimeType::Android, StoreDistribution::Apple, false},
        {RuntimeType::Ios, StoreDistribution::Apple, true},
        {RuntimeType::Ios, StoreDistribution::Google, false},
        {RuntimeType::Editor, StoreDistribution::Google, true},
        {RuntimeType::Editor, StoreDistribution::Apple, true},
        {RuntimeType::NotSupported, StoreDistribution::Google, false},
        {RuntimeType::NotSupported, StoreDistribution::Apple, false},
    };
    for (const auto& c : cases) {
        pulley::ScopedLogCapture log;
        fatalStops.clear();
        device->runtimeType = c.runtime;
        market.distribution = c.store;
        if (c.fits) {
            // The same component is initialised again for every row, so an earlier misfit must not
            // affect a later Init.
            EXPECT_NO_THROW(market.Init(device));
            EXPECT_TRUE(fatalStops.empty());
            continue;
        }
        try {
            market.Init(device);
            // ADD_FAILURE does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << "a misfit must not return";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(error.what(), MarketDistributionBehaviour::kMisfitMessage);
        }
        EXPECT_EQ(fatalStops, std::vector<std::string>{
                                  std::string(MarketDistributionBehaviour::kMisfitMessage)});
        EXPECT_EQ(log.Lines(), (std::vector<pulley::LogLine>{
                                   {pulley::LogLevel::Error,
                                    "Impossible runTime type and storeDistribution. Please do not "
                                    "forget to set thedrop down in the ApplicationGraph > "
                                    "StoreDistributionBehaviour"}}));
    }
}

TEST_F(MarketDistributionTest, ValuesOutsideTheEnumerationsAreOutOfRange) {
    device->runtimeType = static_cast<RuntimeType>(9);
    EXPECT_THROW(market.Init(device), std::out_of_range);
    // Back to a valid runtime type, so that the store value alone is wrong in the second check. A
    // plain logic_error, as thrown for a misfit, would not pass as out_of_range, which is derived
    // from it.
    device->runtimeType = RuntimeType::Android;
    market.distribution = static_cast<StoreDistribution>(5);
    EXPECT_THROW(market.Init(device), std::out_of_range);
}

TEST_F(MarketDistributionTest, RefusesANullDeviceManager) {
    EXPECT_THROW(market.Init(nullptr), Utils::NullArgumentError);
    // The refused Init leaves no device manager behind, so asking for the country fails as it
    // would before any Init.
    EXPECT_THROW(market.GetCountryDistribution(), std::logic_error);
}

using MarketDistributionDeathTest = MarketDistributionTest;

TEST_F(MarketDistributionDeathTest, AMisfitStopsTheProgram) {
    // In this style googletest runs the test program again for the child process, which avoids
    // forking while other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A second component is needed because the fixture's own one has its fatal stop replaced and
    // would throw instead of ending the process.
    MarketDistributionBehaviour& fresh =
        world.CreateObject("Other").AddComponent<MarketDistributionBehaviour>();
    device->runtimeType = RuntimeType::NotSupported;
    // The pattern is matched against the child's error output. Its middle part spans line breaks,
    // so the log line has to come first and the stop message after it.
    EXPECT_DEATH(fresh.Init(device), "Impossible runTime type and storeDistribution(.|\n)*"
                                     "Stopping: the runtime type and the store distribution do "
                                     "not fit");
}

} // namespace
} // namespace Talvo::Kit::BaseKit::MarketDistributions
