// MarketDistributionBehaviour: the start-up scene's market distribution. Init checks that the
// build's runtime type fits its store and stops the program when it does not: an Android build
// must ship on Google's store, an iOS build on Apple's.
#pragma once

#include "base-kit/Devices/device_manager.h"
#include "base-kit/MarketDistributions/market_distribution_provider.h"
#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Talvo::Kit::BaseKit::MarketDistributions {

class MarketDistributionBehaviour : public pulley::Behaviour, public MarketDistributionProvider {
public:
    static constexpr std::string_view ChinaCountryCode = "CN";
    static constexpr std::string_view kMisfitMessage =
        "Impossible runTime type and storeDistribution. Please do not forget to set thedrop down "
        "in the ApplicationGraph > StoreDistributionBehaviour";

    /// Authored field: "distribution" (a StoreDistribution, by name or number; default Google).
    static void Describe(pulley::FieldTable<MarketDistributionBehaviour>& fields);

    /// Keeps the device manager (it must not be null: "Object is null"), then checks the runtime
    /// type against `distribution`. On a misfit: the message above goes to the error log, the
    /// fatal stop runs (by default pulley::Log::Fatal, which logs that it stops and aborts), and
    /// should it return, the same message is thrown as std::logic_error. A runtime type or store
    /// outside its enumeration throws std::out_of_range.
    void Init(std::shared_ptr<Devices::DeviceManager> deviceManager);

    StoreDistribution GetStoreDistribution() const override { return distribution; }
    /// China when the device's country code is exactly "CN" (read on every call), else
    /// WorldWide. Throws std::logic_error before Init.
    CountryDistribution GetCountryDistribution() const override;

    /// Replaces the fatal stop (tests). The stop receives the misfit message.
    void SetFatalStop(std::function<void(std::string_view message)> stop) {
        _fatalStop = std::move(stop);
    }

    /// The store of the build; nothing in the program sets it.
    StoreDistribution distribution = StoreDistributionHandler::current;

private:
    bool IsValidRuntimeTypeWithStoreDistribution() const;

    std::shared_ptr<Devices::DeviceManager> _deviceManager;
    std::function<void(std::string_view)> _fatalStop;
};

} // namespace Talvo::Kit::BaseKit::MarketDistributions
