// NetServer: HTTP requests over libcurl's multi interface, pumped once per frame in the network
// phase, and the platform's reachability answer. The web build implements the same class over the
// browser's fetch (engine/platform/web/net), where the browser runs transfers between frames.
//
// Implements: send, buffered responses (bounded, see NetSettings), abort, HTTPS with certificate
// verification, plain http only to loopback hosts (127.0.0.0/8, ::1, localhost), reachability (a
// request sent while the network is switched off fails at once with a network error). Redirects
// are not followed. No thread ever blocks on the
// network: under fixed-delta stepping the pump may wait for socket activity for at most the
// configured budget per frame, so that time limits measured in game time keep their meaning
// against real servers.
#pragma once

#include "engine/core/world.h"
#include "engine/net/http_request.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pulley {

struct NetSettings {
    /// Wall seconds the pump may wait for socket activity per frame while requests are in flight
    /// (the fixed delta under fixed stepping; 0 under real-time pacing).
    double maxWaitPerFrameSeconds = 0.0;
    /// The platform's answer at start (false with --offline).
    bool reachable = true;
    /// Seconds to establish a connection before the try fails with a network error.
    double connectTimeoutSeconds = 10.0;
    /// A response body longer than this ends the request with a network error, so a server that
    /// never stops sending cannot exhaust memory (1 MiB).
    std::size_t maxResponseBytes = std::size_t{1} << 20;
    /// A PEM file of the certificates HTTPS servers are verified against instead of the system's
    /// store (a private collector, tests); empty (default): the system's.
    std::string trustedCertificatesFile = {};
};

class NetServer : public Server {
public:
    NetServer(World& world, NetSettings settings = {});
    ~NetServer() override;
    NetServer(const NetServer&) = delete;
    NetServer& operator=(const NetServer&) = delete;

    /// Sends a created request (std::logic_error when it was sent already). Refused requests (an
    /// insecure URL, the network switched off) become done with a network error at once.
    void Send(const std::shared_ptr<HttpRequest>& request);
    /// Requests sent and not done.
    std::size_t InFlightCount() const { return _inFlight.size(); }

    /// Calls `observer` with every request handed to Send, once it has gone out (in flight) or
    /// been refused (done with a network error), so traffic can be counted without wrapping
    /// every sender. Returns an id for RemoveSendObserver; an empty observer is refused
    /// (std::invalid_argument).
    int AddSendObserver(std::function<void(const HttpRequest&)> observer);
    /// Removes an observer; unknown ids are ignored.
    void RemoveSendObserver(int id);

    /// Whether the platform reports the network as reachable.
    bool IsReachable() const { return _reachable; }
    void SetReachable(bool reachable) { _reachable = reachable; }

    void SetMaxWaitPerFrame(double seconds) { _settings.maxWaitPerFrameSeconds = seconds; }

    /// The network phase: advances transfers and finishes the completed ones. Also callable
    /// directly (tests, drains).
    void Pump();

    /// True when the URL may be requested: https, or http to a loopback host.
    static bool IsAllowedUrl(const std::string& url);

private:
    friend class HttpRequest;
    void Start(const std::shared_ptr<HttpRequest>& request);
    void Detach(HttpRequest& request);
    void Collect();

    World& _world;
    NetSettings _settings;
    bool _reachable;
    int _phaseId;
    void* _multi; // CURLM*
    std::vector<std::shared_ptr<HttpRequest>> _inFlight;
    std::vector<std::pair<int, std::function<void(const HttpRequest&)>>> _sendObservers;
    int _nextObserverId = 1;
};

} // namespace pulley
