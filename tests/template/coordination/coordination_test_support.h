// Settings with a distinct value for every constant, and a market distribution a test sets.
#pragma once

#include "base-kit/MarketDistributions/market_distribution_provider.h"
#include "engine/core/settings.h"
#include "tests/event-kit/event_kit_test_support.h"

namespace Talvo::PrototypeTemplate::testing {

using Kit::EventKit::testing::FakeDevice;
using Kit::EventKit::testing::KitWorld;

struct FakeMarket : Kit::BaseKit::MarketDistributions::MarketDistributionProvider {
    Kit::BaseKit::MarketDistributions::CountryDistribution country =
        Kit::BaseKit::MarketDistributions::CountryDistribution::WorldWide;
    Kit::BaseKit::MarketDistributions::StoreDistribution store =
        Kit::BaseKit::MarketDistributions::StoreDistribution::Google;

    Kit::BaseKit::MarketDistributions::StoreDistribution GetStoreDistribution() const override {
        return store;
    }
    Kit::BaseKit::MarketDistributions::CountryDistribution GetCountryDistribution() const override {
        return country;
    }
};

/// Every constant set to its own name in lower case, so a test sees which one was chosen.
inline pulley::Settings DistinctConstants() {
    pulley::Settings settings = pulley::Settings::Empty();
    for (const char* name :
         {"AttributionDevKey", "AppKeyAndroidWw", "AppKeyAndroidCn", "AppKeyIosWw", "AppKeyIosCn",
          "EventsUrlProdWw", "EventsUrlProdCn", "EventsUrlDevWw", "EventsUrlDevCn",
          "SessionUrlProd", "SessionUrlDev"}) {
        std::string value = name;
        for (char& c : value) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        settings.Set(name, value);
    }
    return settings;
}

} // namespace Talvo::PrototypeTemplate::testing
