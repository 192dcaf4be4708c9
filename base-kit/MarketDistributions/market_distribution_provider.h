// MarketDistributionProvider: the store of the build and the country distribution of the device.
#pragma once

#include "base-kit/MarketDistributions/store_distribution.h"

namespace Talvo::Kit::BaseKit::MarketDistributions {

class MarketDistributionProvider {
public:
    virtual ~MarketDistributionProvider() = default;
    virtual StoreDistribution GetStoreDistribution() const = 0;
    virtual CountryDistribution GetCountryDistribution() const = 0;
};

} // namespace Talvo::Kit::BaseKit::MarketDistributions
