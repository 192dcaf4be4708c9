/*
 * Edits a request's headers and settles its outcome. Abort first has the server drop a running
 * transfer, then records the failure through Finish. Completion polls the done state that Finish
 * sets.
 */
#include "engine/net/http_request.h"

#include "engine/net/net_server.h"

#include <algorithm>

namespace pulley {

void HttpRequest::SetRequestHeader(std::string name, std::string value) {
    // Names match by exact spelling, so "X-Id" and "x-id" are kept as two headers.
    auto it = std::find_if(_requestHeaders.begin(), _requestHeaders.end(),
                           [&](const auto& header) { return header.first == name; });
    if (it != _requestHeaders.end()) {
        it->second = std::move(value);
    } else {
        _requestHeaders.emplace_back(std::move(name), std::move(value));
    }
}

void HttpRequest::Abort() {
    if (_state == State::Done) {
        return;
    }
    // The server may hold the last owner; keep this request alive until Abort returns.
    std::shared_ptr<HttpRequest> self = weak_from_this().lock();
    if (_state == State::InFlight && _server != nullptr) {
        _server->Detach(*this);
    }
    Finish(0, "Request aborted", true);
}

WaitUntil HttpRequest::Completion() const {
    std::weak_ptr<const HttpRequest> weak = weak_from_this();
    // The condition holds a weak reference, so waiting does not keep the request alive; a freed
    // request ends the wait.
    return WaitUntil([weak] {
        auto request = weak.lock();
        return !request || request->IsDone();
    });
}

void HttpRequest::Finish(long statusCode, std::string errorText, bool networkError) {
    _state = State::Done;
    _statusCode = statusCode;
    _errorText = std::move(errorText);
    _networkError = networkError;
}

} // namespace pulley
