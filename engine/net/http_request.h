// HttpRequest: one try of an HTTP request, sent once through the NetServer.
//
// Life cycle: created (method, URL, headers, body set) -> sent (NetServer::Send) -> in flight
// (driven by the network phase of each frame; no thread waits) -> done, with a response or a
// network error, or aborted (done, network error "Request aborted"). A request is sent at most
// once: a retry makes a new one.
//
// Outcome flags: a network error means no usable response arrived (name resolution, connection,
// TLS, abort, an insecure URL, a response body longer than NetSettings::maxResponseBytes); an
// HTTP error means a response arrived whose status is not 2xx. Redirects are not followed, so a
// 3xx is an HTTP error too: what the request was sent to never took it. The response body is
// buffered in full, within that limit.
#pragma once

#include "engine/core/routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pulley {

class NetServer;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    enum class State { Created, InFlight, Done };

    HttpRequest(std::string method, std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& Method() const { return _method; }
    const std::string& Url() const { return _url; }

    /// Headers are sent in the order they were set; setting a name again replaces its value in
    /// place. Names keep the spelling given.
    void SetRequestHeader(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& RequestHeaders() const {
        return _requestHeaders;
    }
    /// Raw body bytes (sent as they are).
    void SetBody(std::string bytes) { _body = std::move(bytes); }
    const std::string& Body() const { return _body; }

    State GetState() const { return _state; }
    bool IsSent() const { return _state != State::Created; }
    bool IsDone() const { return _state == State::Done; }
    bool HasNetworkError() const { return _networkError; }
    bool HasHttpError() const {
        return _state == State::Done && !_networkError && !IsSuccessStatus(_statusCode);
    }
    /// 200 to 299.
    static bool IsSuccessStatus(long statusCode) { return statusCode >= 200 && statusCode < 300; }
    /// The response status, or 0 when none arrived.
    long StatusCode() const { return _statusCode; }
    /// Why it failed: the network failure's text, or the response's status line for an HTTP
    /// error ("HTTP/1.1 404 Not Found"); empty on success.
    const std::string& ErrorText() const { return _errorText; }
    const std::string& ResponseText() const { return _response; }
    /// Response headers in arrival order.
    const std::vector<std::pair<std::string, std::string>>& ResponseHeaders() const {
        return _responseHeaders;
    }

    /// Stops the request if it is in flight; it becomes done with a network error. No effect on a
    /// done request; a request aborted before it was sent is done at once.
    void Abort();

    /// co_await request->Completion(): waits (frame by frame) until the request is done (or
    /// freed). The request must be owned by a shared_ptr.
    WaitUntil Completion() const;

private:
    friend class NetServer;
    struct Transfer; // the libcurl side while in flight

    void Finish(long statusCode, std::string errorText, bool networkError);

    std::string _method;
    std::string _url;
    std::vector<std::pair<std::string, std::string>> _requestHeaders;
    std::string _body;
    State _state = State::Created;
    bool _networkError = false;
    long _statusCode = 0;
    std::string _errorText;
    std::string _response;
    std::string _statusLine;
    std::vector<std::pair<std::string, std::string>> _responseHeaders;
    std::unique_ptr<Transfer> _transfer;
    NetServer* _server = nullptr;
};

} // namespace pulley
