/*
 * Collects what a ping needs (a host component, the device manager, the installation id provider,
 * the endpoints), null-checking the pointers in the constructor. StartPing can therefore use them
 * unchecked when it picks an endpoint and hands everything to a pinger it owns.
 */
#include "template/coordination/session.h"

#include "base-kit/Utils/precondition.h"
#include "template/progress/logger.h"

namespace Talvo::PrototypeTemplate {

namespace {

// Returns its argument so that the check fits inside a member initialiser, before the body or any
// other method can use the pointer.
template <class T>
T Checked(T value) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(value);
    return value;
}

} // namespace

const LoggerSettings& Session::LogSettings() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // between calls.
    static const LoggerSettings settings("Session",
                                         LoggerSettings::ColorFromBytes(40, 203, 41, 255));
    return settings;
}

Session::Session(pulley::Component* host,
                 std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
                 std::shared_ptr<const Kit::BaseKit::InstallationIdProvider> installationIdProvider,
                 GameCoordinatorConstants constants)
    : _host(Checked(host))
    , _deviceManager(Checked(std::move(deviceManager)))
    , _installationIdProvider(Checked(std::move(installationIdProvider)))
    , _constants(std::move(constants)) {}

void Session::StartPing() {
    const std::string& url = _deviceManager->IsDevelopmentBuild() ? _constants.SessionUrlDev
                             : _deviceManager->IsEditor()         ? _constants.SessionUrlDev
                                                                  : _constants.SessionUrlProd;
    // If building the pinger throws, the assignment never happens and an earlier pinger stays in
    // place.
    _pinger = std::make_unique<Kit::EventKit::Sessions::SessionPingerImpl>(
        _host, _installationIdProvider->GetInstallationId(), url,
        std::string(GameCoordinatorConstants::XAppID), _deviceManager->GetDeviceTarget(),
        DelayBetweenPingSeconds);
    _pinger->StartPing();
    Logger::Log("Session starts pinging", LogLevel::Verbose, LogSettings());
}

} // namespace Talvo::PrototypeTemplate
