/*
 * Ties the authored store to the runtime type of the build and derives the country distribution
 * from the device. Init must come first: it stores the device manager that both the fit check and
 * GetCountryDistribution read. A misfit never lets Init return normally.
 */
#include "base-kit/MarketDistributions/market_distribution_behaviour.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/field_codec.h"
#include "engine/core/log.h"

#include <stdexcept>
#include <string>

namespace Talvo::Kit::BaseKit::MarketDistributions {

void MarketDistributionBehaviour::Describe(
    pulley::FieldTable<MarketDistributionBehaviour>& fields) {
    fields.Field("distribution", &MarketDistributionBehaviour::distribution);
}

void MarketDistributionBehaviour::Init(std::shared_ptr<Devices::DeviceManager> deviceManager) {
    Utils::Precondition::CheckNotNull(deviceManager);
    _deviceManager = std::move(deviceManager);
    // The check reads the runtime type through `_deviceManager`, so the member has to be assigned
    // before this call.
    if (IsValidRuntimeTypeWithStoreDistribution()) {
        return;
    }
    pulley::Log::Error(kMisfitMessage);
    if (_fatalStop) {
        _fatalStop(kMisfitMessage);
    } else {
        pulley::Log::Fatal("Stopping: the runtime type and the store distribution do not fit");
    }
    throw std::logic_error(std::string(kMisfitMessage));
}

CountryDistribution MarketDistributionBehaviour::GetCountryDistribution() const {
    if (!_deviceManager) {
        throw std::logic_error("MarketDistributionBehaviour used before Init");
    }
    // The match is exact: "CN" gives China, while "FR" and the empty code of a device without a
    // country give WorldWide.
    return _deviceManager->GetDeviceCountryCode() == ChinaCountryCode
               ? CountryDistribution::China
               : CountryDistribution::WorldWide;
}

bool MarketDistributionBehaviour::IsValidRuntimeTypeWithStoreDistribution() const {
    const RuntimeType runtimeType = _deviceManager->GetRuntimeType();
    // An enum can hold a number outside its names. Testing the store before the switch rejects
    // such a value even for Editor, which accepts either store.
    if (distribution != StoreDistribution::Google && distribution != StoreDistribution::Apple) {
        throw std::out_of_range("storeDistribution " +
                                std::to_string(static_cast<int>(distribution)) +
                                " is not a StoreDistribution");
    }
    switch (runtimeType) {
    case RuntimeType::Android:
        return distribution == StoreDistribution::Google;
    case RuntimeType::Ios:
        return distribution == StoreDistribution::Apple;
    case RuntimeType::Editor:
        return true;
    case RuntimeType::NotSupported:
        return false;
    }
    // Reached only by a value matching no enumerator, since each case above returns.
    throw std::out_of_range("runtimeType " + std::to_string(static_cast<int>(runtimeType)) +
                            " is not a RuntimeType");
}

} // namespace Talvo::Kit::BaseKit::MarketDistributions
