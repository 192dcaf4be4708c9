// WebRequestRetryWrapper: one logical HTTP request with a time limit per try, a limit for all
// tries together, a pause between tries and a pluggable retry decision, ending with a
// RequestErrorStatus.
//
//   auto wrapper = WebRequestRetryWrapper::Create(world, makeRequest, nullptr, 15, 30);
//   co_await wrapper->SendWebRequest();          // inside a routine on the frame loop
//   if (wrapper->requestStatus() == RequestErrorStatus::None) { ... wrapper->Request() ... }
//
// Life cycle of one send: created (the first request made, not sent) -> trying (waiting frame by
// frame) -> deciding -> pausing MinimalWaitTimeBetweenRetries before a retry with a fresh request
// -> ... -> ended with a status. Abort leads from any state to Canceled. Times are the game clock's
// scaled seconds as a float, sampled at frame start, so a time scale of 0 freezes the limits and
// the pause. The decision after each try, in order: stopped -> Canceled; network unreachable ->
// NoInternetConnection; total limit reached -> TimeOut; a response below 400 within the try's
// limit -> None; else retry when ShouldRetry says so; else HttpError, NetWorkError or TimeOut.
//
// A try cut by a time limit leaves its request running for the caller to inspect; it is aborted
// when a retry replaces it or when the wrapper is released. The wrapper must be owned by a
// shared_ptr (Create): a running send keeps it alive.
#pragma once

#include "base-kit/Network/request_error_status.h"
#include "engine/core/clock.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/net/http_request.h"
#include "engine/net/net_server.h"

#include <functional>
#include <memory>

namespace Talvo::Kit::BaseKit::Network {

class WebRequestRetryWrapper : public std::enable_shared_from_this<WebRequestRetryWrapper> {
public:
    /// Suggested limits for callers, in seconds.
    static constexpr int CrucialRequestTimeout = 60;
    static constexpr int StandardRequestTimeout = 30;
    static constexpr int UnimportantRequestTimeout = 15;
    /// Pause before a retry, in seconds.
    static constexpr int MinimalWaitTimeBetweenRetries = 1;

    /// Makes a new, unsent request.
    using RequestCreator = std::function<std::shared_ptr<pulley::HttpRequest>()>;
    /// True to try again.
    using RequestShouldRetry = std::function<bool(const WebRequestRetryWrapper& wrapper)>;

    /// Keeps the creator and both limits (seconds), calls the creator once for the first request
    /// and uses `shouldRetry`, or DefaultShouldRetry when it is empty. Nothing is sent yet. The
    /// world must have a NetServer (std::logic_error otherwise) and outlive the wrapper's sends.
    /// Throws NullArgumentError "Object is null" for an empty creator, std::logic_error when it
    /// returns no request.
    static std::shared_ptr<WebRequestRetryWrapper>
    Create(pulley::World& world, RequestCreator creator, RequestShouldRetry shouldRetry,
           int timeOutByTry, int totalRequestTimeout);
    /// Aborts a request still in flight.
    ~WebRequestRetryWrapper();
    WebRequestRetryWrapper(const WebRequestRetryWrapper&) = delete;
    WebRequestRetryWrapper& operator=(const WebRequestRetryWrapper&) = delete;

    /// The send, as a routine for the caller to start (or co_await) on the frame loop; it ends
    /// when requestStatus() is set. Serves one send: tries and status are not reset.
    pulley::Routine SendWebRequest();
    /// Stops the send: the current request is aborted and the status is Canceled at once; a
    /// running send ends at its next step (the next frame, or the end of the pause).
    void Abort();

    /// The retry decision; empty means DefaultShouldRetry.
    RequestShouldRetry ShouldRetry;

    int currentNumberOfTry() const { return _currentNumberOfTry; }
    /// The last try, or the whole send, ran out of time.
    bool TimedOut() const { return _timedOut; }
    RequestErrorStatus requestStatus() const { return _requestStatus; }
    /// The current request (its response, flags, status code and error text).
    const std::shared_ptr<pulley::HttpRequest>& Request() const { return _request; }
    /// True unless the platform reports the network as not reachable.
    bool isConnectedToInternet() const { return _net->IsReachable(); }
    int TimeOutByTrySeconds() const { return _timeOutByTry; }
    int TotalRetriesTimeoutSeconds() const { return _totalRetriesTimeout; }

    /// A done request with an HTTP error of 500 or more; or a timed-out try without an error of
    /// either kind while fewer than five tries were started.
    static bool DefaultShouldRetry(const WebRequestRetryWrapper& wrapper);

private:
    struct Key {};

public:
    WebRequestRetryWrapper(Key, pulley::World& world, RequestCreator creator,
                           RequestShouldRetry shouldRetry, int timeOutByTry,
                           int totalRequestTimeout);

private:
    static constexpr int _defaultNumberOfRetry = 5;

    // `self` keeps the wrapper alive while the send runs. A member, not a static, coroutine:
    // clang 14 cannot build a free coroutine with -fsanitize=function under fuzzing coverage.
    pulley::Routine Run(std::shared_ptr<WebRequestRetryWrapper> self);
    float Now() const { return _clock->Time(); }
    void ReplaceRequest();

    pulley::NetServer* _net;
    const pulley::Clock* _clock;
    const RequestCreator _requestCreator;
    const int _totalRetriesTimeout;
    const int _timeOutByTry;
    float _firstRequestStartTime = 0.0f;
    float _requestTryStartTime = 0.0f;
    bool _explicitStop = false;
    int _currentNumberOfTry = 0;
    bool _timedOut = false;
    RequestErrorStatus _requestStatus = RequestErrorStatus::None;
    std::shared_ptr<pulley::HttpRequest> _request;
};

} // namespace Talvo::Kit::BaseKit::Network
