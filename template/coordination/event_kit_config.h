// EventKitConfig: the one configuration record the game coordinator starts the reporting services
// with: where events go, which backend keys to present, production or not, worldwide or China,
// and the game's prototype key and iOS store identifier. Immutable.
#pragma once

#include "base-kit/Devices/device_manager.h"
#include "base-kit/Devices/installation_id_provider.h"
#include "base-kit/MarketDistributions/market_distribution_provider.h"
#include "engine/core/persistent_data_folder.h"
#include "template/coordination/game_coordinator_constants.h"

#include <memory>
#include <optional>
#include <string>

namespace pulley {
class Component;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class EventKitConfig {
public:
    /// Checks host, deviceManager, installationIdProvider, prototypeKey, attributionDevKey,
    /// eventURL, xAppKey and iosAppId for null, in that order (NullArgumentError "Object is
    /// null" at the first), then keeps everything. `dataFolder` holds the kit's files;
    /// `constants` are the build's keys and endpoints (the session start reads its ping URLs).
    EventKitConfig(pulley::Component* host,
                   std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
                   std::shared_ptr<Kit::BaseKit::InstallationIdProvider> installationIdProvider,
                   bool prod, bool wwConfig, std::optional<std::string> prototypeKey,
                   std::optional<std::string> attributionDevKey,
                   std::optional<std::string> eventURL, std::optional<std::string> xAppKey,
                   std::optional<std::string> iosAppId, pulley::PersistentDataFolder dataFolder,
                   GameCoordinatorConstants constants);

    /// The configuration of the prototype on this device:
    ///   prod     = not a development build and not the editor (IsEditor is asked only when the
    ///              build is not a development build);
    ///   wwConfig = the market distribution's country distribution is WorldWide;
    ///   XAppKey  = AppKey{Android|Ios}{Ww|Cn}: Android for DeviceTarget Android, iOS for every
    ///              other target;
    ///   EventURL = EventsUrl{Prod|Dev}{Ww|Cn};
    /// with a new InstallationIdProvider on the data folder and the AttributionDevKey constant.
    /// Checks host, deviceManager, marketDistributionBehaviour, prototypeKey and iosStoreId for
    /// null in that order ("Object is null"). Errors of the installation id propagate.
    static EventKitConfig GetPrototypeConfig(
        pulley::Component* host,
        std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
        const Kit::BaseKit::MarketDistributions::MarketDistributionProvider*
            marketDistributionBehaviour,
        std::optional<std::string> prototypeKey, std::optional<std::string> iosStoreId,
        pulley::PersistentDataFolder dataFolder, const GameCoordinatorConstants& constants);

    pulley::Component* const Host;
    const std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> DeviceManager;
    const std::shared_ptr<Kit::BaseKit::InstallationIdProvider> InstallationIdProvider;
    const bool Prod;
    const bool WwConfig;
    const std::string PrototypeKey;
    const std::string AttributionDevKey;
    const std::string EventURL;
    const std::string XAppKey;
    const std::string IosAppId;
    const pulley::PersistentDataFolder DataFolder;
    const GameCoordinatorConstants Constants;

private:
    static const std::string& ChooseAppKey(const GameCoordinatorConstants& constants, bool android,
                                           bool wwConfig);
    static const std::string& GetEventURL(const GameCoordinatorConstants& constants, bool prod,
                                          bool wwConfig);
};

} // namespace Talvo::PrototypeTemplate
