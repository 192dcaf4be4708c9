/*
 * Runs one coroutine that posts a ping, polls it once per frame until it ends or times out, pauses
 * and starts again. The constructor gathers everything a request needs, so each round builds a
 * fresh request from values that do not change. StartPing and StopPing act on a single routine
 * handle.
 */
#include "event-kit/Sessions/session_pinger_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/clock.h"
#include "engine/device/device_server.h"

#include <stdexcept>

namespace Talvo::Kit::EventKit::Sessions {

namespace {

using Kit::BaseKit::Utils::Precondition;

// Passes the value through, so a null check can sit inside the initializer list and run before the
// value is dereferenced.
template <class T>
T Checked(T value) {
    Precondition::CheckNotNull(value);
    return value;
}

} // namespace

// Members are initialized in the order the class declares them. _appVersion and _net need
// _routineLauncher, and _waitForSeconds needs _delayBetweenPing, so those must stay declared
// first.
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

// The coroutine uses this object's members on every resume, so it has to stop before they are
// destroyed.
SessionPingerImpl::~SessionPingerImpl() {
    _pingRoutine.Stop();
}

void SessionPingerImpl::StartPing() {
    // Ends the old loop before the new one sends its first ping, so two never run side by side.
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
        // Thrown while the request is still being built, so nothing has been sent.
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
    const pulley::Clock& clock = _routineLauncher->GetWorld().GetClock();
    for (;;) {
        const std::shared_ptr<pulley::HttpRequest> request = CreatePingRequest();
        _net.Send(request);
        // Fixed deltas add up with rounding: the limit is reached on the frame a timed wait of
        // the same length would end.
        const double deadline = clock.TimeAsDouble() + PingTimeoutSeconds - 1e-9;
        // A ping sent at 100.0 is given up on the first frame at or just under 130.0, by the 1e-9
        // margin.
        while (!request->IsDone() && clock.TimeAsDouble() < deadline) {
            co_await pulley::NextFrame();
        }
        // A server that took the connection and never answers would hold the pings for the
        // rest of the run.
        if (!request->IsDone()) {
            // Testing IsDone rather than the clock spares a request that finished on the very
            // frame of the deadline.
            request->Abort();
        }
        // The pause follows an aborted ping too: with a delay of 60, the next ping leaves about 90
        // seconds after the one that timed out.
        co_await _waitForSeconds;
    }
}

} // namespace Talvo::Kit::EventKit::Sessions
