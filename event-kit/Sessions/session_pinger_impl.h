// SessionPingerImpl: an empty POST to the ping endpoint, then a pause, over and over.
//
// Ping routine: build a new request and send it; wait until it is done, whatever its outcome (no
// retry, the answer is never read), for at most PingTimeoutSeconds of game time, after which the
// request is aborted; wait the delay in game seconds; repeat. The interval between two pings is
// the request's duration plus the delay. Request: POST to the URL
// unchanged, no body and no content type, headers in this order:
//   X-Installation-Id  the installation identifier
//   X-Server-App-Key   the backend application identifier
//   X-Device-Type      "android" for DeviceTarget Android, "ios" for Ios (any other target: the
//                      first ping's build throws std::out_of_range, which ends the routine)
//   X-App-Version      the application's version
//   X-Sdk-Version      "pulley-1.00.00" (the engine's name, a hyphen and its version)
//
// Life cycle: idle -> pinging (StartPing; the first ping is sent inside the call) -> idle
// (StopPing). StartPing while pinging restarts with an immediate ping.
#pragma once

#include "base-kit/Devices/device_target.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/net/http_request.h"
#include "engine/net/net_server.h"
#include "event-kit/Sessions/session_pinger.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Talvo::Kit::EventKit::Sessions {

class SessionPingerImpl final : public SessionPinger {
public:
    static constexpr std::string_view SdkVersion = "pulley-1.00.00";
    /// Game seconds a ping may stay unanswered before it is aborted.
    static constexpr double PingTimeoutSeconds = 30.0;

    /// Checks, in this order, that routineLauncher, installationId, serviceUrl and xAppId are not
    /// null (NullArgumentError "Object is null"), then keeps everything; delayBetweenPing is in
    /// seconds. The launcher's world must have a NetServer and a DeviceServer (std::logic_error);
    /// the launcher must outlive the pinger.
    SessionPingerImpl(pulley::Component* routineLauncher, std::optional<std::string> installationId,
                      std::optional<std::string> serviceUrl, std::optional<std::string> xAppId,
                      Kit::BaseKit::Devices::DeviceTarget deviceTarget,
                      std::int32_t delayBetweenPing);
    /// Stops the routine; a request already sent is not aborted.
    ~SessionPingerImpl() override;
    SessionPingerImpl(const SessionPingerImpl&) = delete;
    SessionPingerImpl& operator=(const SessionPingerImpl&) = delete;

    /// Stops a running ping routine and starts a new one; the first ping goes out now.
    void StartPing() override;
    /// Stops the ping routine if one runs; nothing else.
    void StopPing() override;

    bool IsPinging() const { return _pingRoutine.IsRunning(); }

private:
    pulley::Routine PingRoutine();
    std::shared_ptr<pulley::HttpRequest> CreatePingRequest() const;
    std::string GetDeviceType() const;

    pulley::Component* const _routineLauncher;
    const std::string _installationId;
    const std::string _serviceUrl;
    const std::string _xAppId;
    const Kit::BaseKit::Devices::DeviceTarget _deviceTarget;
    const std::int32_t _delayBetweenPing;
    const std::string _appVersion;
    pulley::NetServer& _net;
    pulley::RoutineHandle _pingRoutine;
    const pulley::WaitForSeconds _waitForSeconds;
};

} // namespace Talvo::Kit::EventKit::Sessions
