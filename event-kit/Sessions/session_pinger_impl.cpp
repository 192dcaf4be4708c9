/*
 * Runs one coroutine on the launcher component, which loops until its handle is stopped. The
 * constructor unwraps the optional arguments and looks up the version and net server once, and
 * each ping is built from those stored members. Starting, stopping and destruction all act through
 * the single routine handle.
 */
#include "event-kit/Sessions/session_pinger_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/device/device_server.h"

#include <stdexcept>

namespace Talvo::Kit::EventKit::Sessions {

namespace {

using Kit::BaseKit::Utils::Precondition;

// Hands the value back so the null check can sit in the member initialisers, ahead of the
// dereference of each optional.
template <class T>
T Checked(T value) {
    Precondition::CheckNotNull(value);
    return value;
}

} // namespace

SessionPingerImpl::SessionPingerImpl(pulley::Component* routineLauncher,
                                     std::optional<std::string> installationId,
                                     std::optional<std::string> serviceUrl,
                                     std::optional<std::string> xAppId,
                                     Kit::BaseKit::Devices::DeviceTarget deviceTarget,
                                     std::int32_t delayBetweenPing)
    : _routineLauncher(Checked(routineLauncher))
    , _installationId(*Checked(std::move(installationId)))
    , _serviceUrl(*Checked(std::move(serviceUrl)))
    , _xAppId(*Checked(std::move(xAppId)))
    , _deviceTarget(deviceTarget)
    , _delayBetweenPing(delayBetweenPing)
    , _appVersion(
          _routineLauncher->GetWorld().GetServer<pulley::DeviceServer>().Application().version)
    , _net(_routineLauncher->GetWorld().GetServer<pulley::NetServer>())
    , _waitForSeconds(static_cast<double>(_delayBetweenPing)) {}

SessionPingerImpl::~SessionPingerImpl() {
    // The routine uses this object's members, so it must not resume after they are destroyed.
    _pingRoutine.Stop();
}

void SessionPingerImpl::StartPing() {
    // Without this stop, a second call would leave two loops pinging side by side.
    StopPing();
    _pingRoutine = _routineLauncher->StartRoutine(PingRoutine());
}

void SessionPingerImpl::StopPing() {
    _pingRoutine.Stop();
}

std::string SessionPingerImpl::GetDeviceType() const {
    switch (_deviceTarget) {
    case Kit::BaseKit::Devices::DeviceTarget::Android:
        return "android";
    case Kit::BaseKit::Devices::DeviceTarget::Ios:
        return "ios";
    default:
        throw std::out_of_range("deviceTarget: no device type for target " +
                                std::to_string(static_cast<int>(_deviceTarget)));
    }
}

std::shared_ptr<pulley::HttpRequest> SessionPingerImpl::CreatePingRequest() const {
    auto request = std::make_shared<pulley::HttpRequest>("POST", _serviceUrl);
    request->SetRequestHeader("X-Installation-Id", _installationId);
    request->SetRequestHeader("X-Server-App-Key", _xAppId);
    request->SetRequestHeader("X-Device-Type", GetDeviceType());
    request->SetRequestHeader("X-App-Version", _appVersion);
    request->SetRequestHeader("X-Sdk-Version", std::string(SdkVersion));
    return request;
}

pulley::Routine SessionPingerImpl::PingRoutine() {
    for (;;) {
        // The local pointer lives in the coroutine's frame and keeps the request alive across the
        // wait below.
        const std::shared_ptr<pulley::HttpRequest> request = CreatePingRequest();
        _net.Send(request);
        co_await request->Completion();
        // The pause starts after completion, so pings never overlap: a 2 second request and a 30
        // second delay put them 32 seconds apart.
        co_await _waitForSeconds;
    }
}

} // namespace Talvo::Kit::EventKit::Sessions
