/*
 * Turns the device, the market and the build's constants into one immutable record.
 * GetPrototypeConfig checks its inputs, derives the production and worldwide flags, uses them to
 * pick the app key and event address, and passes the results to the constructor. The constructor
 * checks its nullable arguments again, so a record built directly obeys the same rule.
 */
#include "template/coordination/event_kit_config.h"

#include "base-kit/Utils/precondition.h"

namespace Talvo::PrototypeTemplate {

namespace {

using Kit::BaseKit::Utils::Precondition;

// Lets a null check sit inside the initialiser list: the value passes through only if the check
// does not throw. The optional strings are therefore dereferenced only once known to hold a value.
template <class T>
T Checked(T value) {
    Precondition::CheckNotNull(value);
    return value;
}

} // namespace

EventKitConfig::EventKitConfig(
    pulley::Component* host, std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
    std::shared_ptr<Kit::BaseKit::InstallationIdProvider> installationIdProvider, bool prod,
    bool wwConfig, std::optional<std::string> prototypeKey,
    std::optional<std::string> attributionDevKey, std::optional<std::string> eventURL,
    std::optional<std::string> xAppKey, std::optional<std::string> iosAppId,
    pulley::PersistentDataFolder dataFolder, GameCoordinatorConstants constants)
    // Members are declared in the order of the checks.
    : Host(Checked(host))
    , DeviceManager(Checked(std::move(deviceManager)))
    , InstallationIdProvider(Checked(std::move(installationIdProvider)))
    , Prod(prod)
    , WwConfig(wwConfig)
    , PrototypeKey(*Checked(std::move(prototypeKey)))
    , AttributionDevKey(*Checked(std::move(attributionDevKey)))
    , EventURL(*Checked(std::move(eventURL)))
    , XAppKey(*Checked(std::move(xAppKey)))
    , IosAppId(*Checked(std::move(iosAppId)))
    , DataFolder(std::move(dataFolder))
    , Constants(std::move(constants)) {}

// Returns a reference into constants, so the result must not outlive them unless copied. Android
// outside the worldwide market gives AppKeyAndroidCn.
const std::string& EventKitConfig::ChooseAppKey(const GameCoordinatorConstants& constants,
                                                bool android, bool wwConfig) {
    if (android) {
        return wwConfig ? constants.AppKeyAndroidWw : constants.AppKeyAndroidCn;
    }
    return wwConfig ? constants.AppKeyIosWw : constants.AppKeyIosCn;
}

// Unlike the app key, the address does not depend on the platform: a development build in the
// worldwide market gets EventsUrlDevWw.
const std::string& EventKitConfig::GetEventURL(const GameCoordinatorConstants& constants, bool prod,
                                               bool wwConfig) {
    if (prod) {
        return wwConfig ? constants.EventsUrlProdWw : constants.EventsUrlProdCn;
    }
    return wwConfig ? constants.EventsUrlDevWw : constants.EventsUrlDevCn;
}

EventKitConfig EventKitConfig::GetPrototypeConfig(
    pulley::Component* host, std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
    const Kit::BaseKit::MarketDistributions::MarketDistributionProvider*
        marketDistributionBehaviour,
    std::optional<std::string> prototypeKey, std::optional<std::string> iosStoreId,
    pulley::PersistentDataFolder dataFolder, const GameCoordinatorConstants& constants) {
    // All five checks come before the first dereference, and their order decides which missing
    // argument is reported when several are null.
    Precondition::CheckNotNull(host);
    Precondition::CheckNotNull(deviceManager);
    Precondition::CheckNotNull(marketDistributionBehaviour);
    Precondition::CheckNotNull(prototypeKey);
    Precondition::CheckNotNull(iosStoreId);
    const bool prod = !deviceManager->IsDevelopmentBuild() && !deviceManager->IsEditor();
    const bool wwConfig = marketDistributionBehaviour->GetCountryDistribution() ==
                          Kit::BaseKit::MarketDistributions::CountryDistribution::WorldWide;
    const bool android =
        deviceManager->GetDeviceTarget() == Kit::BaseKit::Devices::DeviceTarget::Android;
    // Both results are copied into local strings, which can then be moved into the record while
    // the constants stay intact.
    std::string xAppKey = ChooseAppKey(constants, android, wwConfig);
    std::string eventURL = GetEventURL(constants, prod, wwConfig);
    // Gets dataFolder while it is still whole; the return statement below moves it away.
    auto provider = std::make_shared<Kit::BaseKit::InstallationIdProvider>(dataFolder);
    // deviceManager may be given up only here, since the flags above still read it.
    return EventKitConfig(host, std::move(deviceManager), std::move(provider), prod, wwConfig,
                          std::move(prototypeKey), constants.AttributionDevKey, std::move(eventURL),
                          std::move(xAppKey), std::move(iosStoreId), std::move(dataFolder),
                          constants);
}

} // namespace Talvo::PrototypeTemplate
