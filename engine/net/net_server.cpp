/*
 * Runs HTTP requests as libcurl easy handles inside one multi handle, driven from the frame loop.
 * Start turns a request into a configured transfer or finishes it at once with a network error.
 * Pump then advances the transfers, and Collect turns each completed one into a result on its
 * request. While a transfer runs, libcurl holds raw pointers into the request, so _inFlight shares
 * ownership of it until Detach unhooks it.
 */
#include "engine/net/net_server.h"

#include "engine/core/log.h"
#include "engine/net/curl_transfer.h"
#include "engine/net/net_rules.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace pulley {

namespace {

using detail::kInsecureText;
using detail::kUnreachableText;

void InitialiseCurlOnce() {
    // libcurl's global state is process-wide by design; set it up once, before any handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Here, where the libcurl transfer a request owns is a complete type.
HttpRequest::HttpRequest(std::string method, std::string url)
    : _method(std::move(method))
    , _url(std::move(url)) {}

HttpRequest::~HttpRequest() = default;

NetServer::NetServer(World& world, NetSettings settings)
    : _world(world)
    , _settings(settings)
    , _reachable(settings.reachable)
    , _phaseId(world.AddPhaseCallback(FramePhase::Network, "network", [this] { Pump(); })) {
    InitialiseCurlOnce();
    _multi = curl_multi_init();
    if (_multi == nullptr) {
        throw std::runtime_error("libcurl could not create a transfer set");
    }
}

NetServer::~NetServer() {
    _world.RemovePhaseCallback(_phaseId);
    // Iterates over a copy because Abort can reach Detach, which erases from _inFlight. This has
    // to happen before the multi handle is cleaned up, since Detach still uses it.
    for (const auto& request : std::vector(_inFlight)) {
        request->Abort();
    }
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

bool NetServer::IsAllowedUrl(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return false;
    }
    bool allowed = false;
    // With no flags libcurl does not guess a scheme, so "example/path" fails to parse and is
    // refused.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            const std::string s = scheme;
            allowed = s == "https" || (s == "http" && detail::IsLoopbackHost(host));
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return allowed;
}

void NetServer::Start(const std::shared_ptr<HttpRequest>& request) {
    // Checked only when a request starts; switching the network off later leaves running transfers
    // alone.
    if (!_reachable) {
        request->Finish(0, kUnreachableText, true);
        return;
    }
    if (!IsAllowedUrl(request->Url())) {
        request->Finish(0, kInsecureText, true);
        return;
    }

    auto transfer = std::make_unique<HttpRequest::Transfer>();
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        request->Finish(0, "libcurl could not create a transfer", true);
        return;
    }
    transfer->easy = easy;
    transfer->maxResponseBytes = _settings.maxResponseBytes;
    HttpRequest* raw = request.get();
    curl_easy_setopt(easy, CURLOPT_URL, raw->Url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A 3xx is delivered as the response itself. Only the request's own URL went through
    // IsAllowedUrl, so a followed redirect would reach an unchecked one.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_settings.trustedCertificatesFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, _settings.trustedCertificatesFile.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(_settings.connectTimeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::Transfer::OnBody);
    // The callbacks get the request rather than the transfer, and OnBody reads its limit through
    // request->_transfer. That member must therefore be set before the first curl_multi_perform.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, raw);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, raw);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, raw);

    const std::string& method = raw->Method();
    // A GET with a body falls through to the last branch, which sends it as post fields under the
    // method name GET. A HEAD request's body is not sent.
    if (method == "GET" && raw->Body().empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(raw->Body().size()));
        // libcurl keeps this pointer without copying the bytes, so the body must stay unchanged
        // until the transfer ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, raw->Body().data());
        if (method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
    }

    // Exactly the caller's headers, in order: drop libcurl's own Accept, Expect and form type.
    bool hasContentType = false;
    for (const auto& [name, value] : raw->RequestHeaders()) {
        // libcurl reads "Name:" as an order to remove a header; "Name;" is its form for sending
        // one with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
        hasContentType = hasContentType || strcasecmp(name.c_str(), "Content-Type") == 0;
    }
    transfer->headers = curl_slist_append(transfer->headers, "Accept:");
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    if (!hasContentType) {
        transfer->headers = curl_slist_append(transfer->headers, "Content-Type:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    // On failure the local transfer still owns the handle and header list and frees both on
    // return; the request never enters _inFlight.
    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
        request->Finish(0, "libcurl could not start the transfer", true);
        return;
    }
    raw->_transfer = std::move(transfer);
    raw->_state = HttpRequest::State::InFlight;
    _inFlight.push_back(request);
}

void NetServer::Detach(HttpRequest& request) {
    if (request._transfer) {
        // The handle must leave the multi handle before reset() destroys the transfer, which
        // cleans the handle up.
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), request._transfer->easy);
        request._transfer.reset();
    }
    // This may drop the last owner, so callers that go on using the request hold their own
    // shared_ptr.
    std::erase_if(_inFlight, [&](const auto& r) { return r.get() == &request; });
}

void NetServer::Pump() {
    if (_inFlight.empty()) {
        return;
    }
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    Collect();
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole loop, however often sockets wake it. With a budget of 0 it has
    // already passed, so the frame gets just the single non-blocking perform above.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(_settings.maxWaitPerFrameSeconds));
    while (!_inFlight.empty() && Clock::now() < deadline) {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        int activity = 0;
        // The remainder is cut to whole milliseconds, so 0.4 ms becomes 0 and is raised to 1; a
        // zero timeout would make the loop spin until the deadline.
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max<long long>(1, remaining)),
                        &activity);
        curl_multi_perform(multi, &running);
        Collect();
    }
}

void NetServer::Collect() {
    auto* multi = static_cast<CURLM*>(_multi);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        // Copied out now because the message is no longer valid once Detach removes the handle.
        const CURLcode result = message->data.result;
        char* privateData = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
        auto* request = reinterpret_cast<HttpRequest*>(privateData);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Keeps the request alive past Detach, which drops the reference in _inFlight.
        std::shared_ptr<HttpRequest> owner = request->shared_from_this();
        std::string errorText;
        if (result != CURLE_OK) {
            // Built before Detach frees the transfer. The refused body is tested first because
            // libcurl itself would report only a write error; its detailed message comes next,
            // then the generic text for the code.
            errorText = request->_transfer->bodyRefused
                            ? "Response body longer than " +
                                  std::to_string(request->_transfer->maxResponseBytes) + " bytes"
                        : request->_transfer->errorBuffer[0] != '\0'
                            ? std::string(request->_transfer->errorBuffer)
                            : std::string(curl_easy_strerror(result));
        }
        Detach(*request);
        if (result != CURLE_OK) {
            // A response cut short is no answer; its partial body is not kept.
            std::string().swap(request->_response);
            request->Finish(0, std::move(errorText), true);
        } else {
            // A 404 finishes with its status line as the error text and no network error; a 204
            // finishes with empty text.
            request->Finish(
                status, HttpRequest::IsSuccessStatus(status) ? std::string() : request->_statusLine,
                false);
        }
    }
}

} // namespace pulley
