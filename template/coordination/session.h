// Session: starts the periodic session pings during the coordinator's initialisation.
#pragma once

#include "base-kit/Devices/device_manager.h"
#include "base-kit/Devices/installation_id_provider.h"
#include "engine/core/component.h"
#include "event-kit/Sessions/session_pinger_impl.h"
#include "template/coordination/game_coordinator_constants.h"
#include "template/progress/logger_settings.h"

#include <memory>

namespace Talvo::PrototypeTemplate {

class Session {
public:
    static constexpr std::int32_t DelayBetweenPingSeconds = 10;
    /// Tag "Session", colour bytes 40, 203, 41, 255.
    static const LoggerSettings& LogSettings();

    /// host, deviceManager and installationIdProvider must not be null ("Object is null"). The
    /// provider is the configuration's, so the pings carry the events' identifier even in a run
    /// whose new identifier could not be stored; the constants give the ping endpoints.
    Session(pulley::Component* host,
            std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
            std::shared_ptr<const Kit::BaseKit::InstallationIdProvider> installationIdProvider,
            GameCoordinatorConstants constants);

    /// Takes the installation identifier from the provider, chooses SessionUrlDev in a
    /// development build or in the editor and SessionUrlProd otherwise, starts a pinger with
    /// XAppID, the device target and a 10 s delay (the first ping goes out during this call),
    /// then logs "Session starts pinging". The session owns the pinger, which runs for the rest
    /// of the run; a second call replaces it.
    void StartPing();

    /// The running pinger, or nullptr before StartPing.
    const Kit::EventKit::Sessions::SessionPingerImpl* Pinger() const { return _pinger.get(); }

private:
    pulley::Component* const _host;
    const std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> _deviceManager;
    const std::shared_ptr<const Kit::BaseKit::InstallationIdProvider> _installationIdProvider;
    const GameCoordinatorConstants _constants;
    std::unique_ptr<Kit::EventKit::Sessions::SessionPingerImpl> _pinger;
};

} // namespace Talvo::PrototypeTemplate
