// StoreDistributionEventColumnAdditionalDataProvider: the store the build is distributed through,
// as two "configs" entries: store_distribution and mobile_services ("google" or "apple").
#pragma once

#include "base-kit/MarketDistributions/market_distribution_provider.h"
#include "event-kit/event_column_additional_data_provider.h"

#include <memory>

namespace Talvo::Kit::EventKit {

class StoreDistributionEventColumnAdditionalDataProvider final
    : public EventColumnAdditionalDataProvider {
public:
    /// NullArgumentError "Object is null" for a null provider.
    explicit StoreDistributionEventColumnAdditionalDataProvider(
        std::shared_ptr<const Kit::BaseKit::MarketDistributions::MarketDistributionProvider>
            marketDistributionProvider);

    /// {key: store_distribution, value: <store>}, {key: mobile_services, value: <store>}, the
    /// store asked for each; std::out_of_range for a store other than Google and Apple.
    std::vector<OrderedStringMap> GetAppConfigs() override;

private:
    std::string StoreText() const;

    const std::shared_ptr<const Kit::BaseKit::MarketDistributions::MarketDistributionProvider>
        _marketDistributionProvider;
};

} // namespace Talvo::Kit::EventKit
