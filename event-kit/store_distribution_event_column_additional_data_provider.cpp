/*
 * Turns the build's store into two configuration entries for events. GetAppConfigs calls StoreText
 * once per entry, and StoreText asks the provider each time, so nothing is cached between calls.
 * The constructor refuses a null provider, which lets StoreText use the pointer unchecked.
 */
#include "event-kit/store_distribution_event_column_additional_data_provider.h"

#include "base-kit/Utils/precondition.h"

#include <stdexcept>

namespace Talvo::Kit::EventKit {

using Kit::BaseKit::MarketDistributions::MarketDistributionProvider;
using Kit::BaseKit::MarketDistributions::StoreDistribution;

namespace {

// Lets the check run inside the initialiser list, before the const member is set.
std::shared_ptr<const MarketDistributionProvider>
Checked(std::shared_ptr<const MarketDistributionProvider> provider) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(provider);
    return provider;
}

} // namespace

StoreDistributionEventColumnAdditionalDataProvider::
    StoreDistributionEventColumnAdditionalDataProvider(
        std::shared_ptr<const MarketDistributionProvider> marketDistributionProvider)
    : _marketDistributionProvider(Checked(std::move(marketDistributionProvider))) {}

std::string StoreDistributionEventColumnAdditionalDataProvider::StoreText() const {
    switch (_marketDistributionProvider->GetStoreDistribution()) {
    case StoreDistribution::Google:
        return "google";
    case StoreDistribution::Apple:
        return "apple";
    }
    // Reached only for a value outside the two cases. With a numeric value of 7 the message is
    // "storeDistribution: 7".
    throw std::out_of_range(
        "storeDistribution: " +
        std::to_string(static_cast<int>(_marketDistributionProvider->GetStoreDistribution())));
}

std::vector<OrderedStringMap> StoreDistributionEventColumnAdditionalDataProvider::GetAppConfigs() {
    // An unsupported store throws here, before any entry is returned.
    OrderedStringMap store = {{"key", "store_distribution"}, {"value", StoreText()}};
    OrderedStringMap services = {{"key", "mobile_services"}, {"value", StoreText()}};
    return {std::move(store), std::move(services)};
}

} // namespace Talvo::Kit::EventKit
