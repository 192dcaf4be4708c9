// NetServer over the browser's fetch (the web build's transport; the desktop's is libcurl, in
// engine/net/net_server.cpp). The same requests, limits and outcomes: plain http only to
// loopback hosts, redirects not followed (a 3xx is an HTTP error), the body cap, the connect
// time limit, abort; the differences the browser imposes are listed in the README (the browser
// verifies certificates against its own store: trustedCertificatesFile does not apply). The browser
// runs the transfers between frames, so the network phase only collects the finished ones and never
// waits.
#include "engine/net/net_rules.h"
#include "engine/net/net_server.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
int skyqueue_fetch_start(const char* method, const char* url, const char* const* names,
                         const char* const* values, int headerCount, const char* body,
                         int bodyLength, double maxResponseBytes, double connectTimeoutMs);
int skyqueue_fetch_done(int id);
int skyqueue_fetch_network_error(int id);
int skyqueue_fetch_status(int id);
int skyqueue_fetch_body_size(int id);
void skyqueue_fetch_copy_body(int id, char* destination);
int skyqueue_fetch_text_size(int id, int which);
void skyqueue_fetch_copy_text(int id, int which, char* destination, int size);
void skyqueue_fetch_abort(int id);
void skyqueue_fetch_free(int id);
int skyqueue_url_scheme_host(const char* url, char* destination, int size);
}

namespace pulley {

namespace {

// The values are passed to the page as the plain int "which", so they must match the numbers it
// expects.
enum class FetchText { Error = 0, StatusText = 1, Headers = 2 };

// Fetches one text in two steps, size first and then content. The buffer must come back with a
// zero in it: the string is cut at the first one, and without any the resize would throw.
std::string TextOf(int id, FetchText which) {
    const int size = skyqueue_fetch_text_size(id, static_cast<int>(which));
    std::string text(static_cast<std::size_t>(size), '\0');
    skyqueue_fetch_copy_text(id, static_cast<int>(which), text.data(), size);
    text.resize(text.find('\0'));
    return text;
}

// Strips spaces at both ends and carriage returns at the back; tabs stay. The result is a view
// into the argument, so it must not outlive that text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

// Owns one fetch id of the page and frees it when destroyed. Any text or body has to be read
// before that.
struct HttpRequest::Transfer {
    int id = 0;
    ~Transfer() { skyqueue_fetch_free(id); }
};

HttpRequest::HttpRequest(std::string method, std::string url)
    : _method(std::move(method))
    , _url(std::move(url)) {}

// Defaulted here, where Transfer is a complete type, so that destroying the request can also
// destroy its transfer.
HttpRequest::~HttpRequest() = default;

NetServer::NetServer(World& world, NetSettings settings)
    : _world(world)
    , _settings(settings)
    , _reachable(settings.reachable)
    , _phaseId(world.AddPhaseCallback(FramePhase::Network, "network", [this] { Pump(); }))
    , _multi(nullptr) {}

NetServer::~NetServer() {
    // The callback captures this, so it is removed before the server goes away.
    _world.RemovePhaseCallback(_phaseId);
    // Loops over a copy because Detach erases from _inFlight, which would invalidate the iterators
    // of a loop over the vector itself.
    for (const auto& request : std::vector(_inFlight)) {
        request->Abort();
    }
}

// Lets the page parse the URL and hand back the scheme and host on two lines, such as "http:" and
// "localhost". A result of 0 refuses the URL. The scheme keeps its colon, hence the comparisons
// with "https:" and "http:".
bool NetServer::IsAllowedUrl(const std::string& url) {
    char parts[2048];
    if (skyqueue_url_scheme_host(url.c_str(), parts, sizeof parts) == 0) {
        return false;
    }
    const std::string_view text(parts);
    const std::size_t newline = text.find('\n');
    const std::string_view scheme = text.substr(0, newline);
    const std::string host(text.substr(newline + 1));
    return scheme == "https:" || (scheme == "http:" && detail::IsLoopbackHost(host));
}

// Both refusals finish the request at once, inside this call, with status 0 and without entering
// _inFlight. Otherwise the fetch starts here and Collect finishes it in a later network phase.
void NetServer::Start(const std::shared_ptr<HttpRequest>& request) {
    if (!_reachable) {
        request->Finish(0, detail::kUnreachableText, true);
        return;
    }
    if (!IsAllowedUrl(request->Url())) {
        request->Finish(0, detail::kInsecureText, true);
        return;
    }
    HttpRequest& raw = *request;
    std::vector<const char*> names;
    std::vector<const char*> values;
    // The two arrays run in parallel: names[i] goes with values[i].
    for (const auto& [name, value] : raw.RequestHeaders()) {
        names.push_back(name.c_str());
        values.push_back(value.c_str());
    }
    auto transfer = std::make_unique<HttpRequest::Transfer>();
    // The body goes with its length, so it may contain zero bytes. The time limit is converted
    // from seconds to milliseconds: 2.5 becomes 2500.
    transfer->id = skyqueue_fetch_start(
        raw.Method().c_str(), raw.Url().c_str(), names.data(), values.data(),
        static_cast<int>(names.size()), raw.Body().data(), static_cast<int>(raw.Body().size()),
        static_cast<double>(_settings.maxResponseBytes), _settings.connectTimeoutSeconds * 1000.0);
    raw._transfer = std::move(transfer);
    raw._state = HttpRequest::State::InFlight;
    // The list shares ownership, so the request lives on until Detach even if its caller lets go
    // of it.
    _inFlight.push_back(request);
}

// Ends the server's hold on a request, whether its transfer is still running or already done. The
// abort needs the id, so it comes before the reset that frees it. Erasing drops the server's
// reference; a caller that goes on using the request must hold one of its own.
void NetServer::Detach(HttpRequest& request) {
    if (request._transfer) {
        skyqueue_fetch_abort(request._transfer->id);
        request._transfer.reset();
    }
    std::erase_if(_inFlight, [&](const auto& r) { return r.get() == &request; });
}

void NetServer::Pump() {
    Collect();
}

void NetServer::Collect() {
    // The copy allows Detach to erase during the loop and keeps each request alive through its
    // Finish call.
    for (const auto& request : std::vector(_inFlight)) {
        const int id = request->_transfer->id;
        if (skyqueue_fetch_done(id) == 0) {
            continue;
        }
        if (skyqueue_fetch_network_error(id) != 0) {
            // Read before Detach, which frees the id the text belongs to.
            std::string errorText = TextOf(id, FetchText::Error);
            Detach(*request);
            request->Finish(0, std::move(errorText), true);
            continue;
        }
        const long status = skyqueue_fetch_status(id);
        // The page writes straight into the string, so it must have its full size first.
        request->_response.resize(static_cast<std::size_t>(skyqueue_fetch_body_size(id)));
        skyqueue_fetch_copy_body(id, request->_response.data());
        // fetch does not say which HTTP version answered; the line reads as HTTP/1.1 always.
        const std::string statusText = TextOf(id, FetchText::StatusText);
        // Gives "HTTP/1.1 404 Not Found", or just "HTTP/1.1 404" when the status text is empty.
        request->_statusLine =
            "HTTP/1.1 " + std::to_string(status) + (statusText.empty() ? "" : " " + statusText);
        const std::string headers = TextOf(id, FetchText::Headers);
        std::string_view rest(headers);
        while (!rest.empty()) {
            const std::size_t end = rest.find("\r\n");
            const std::string_view line = rest.substr(0, end);
            // Steps past the line break; a last line without one empties rest and ends the loop.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
            // Splits at the first colon only, so "Date: 10:20:30" keeps "10:20:30" as its value.
            // Lines without a colon are skipped, and repeated names each get their own entry.
            if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
                request->_responseHeaders.emplace_back(Trimmed(line.substr(0, colon)),
                                                       Trimmed(line.substr(colon + 1)));
            }
        }
        // Detached before Finish, so the request has already left _inFlight when its outcome is
        // reported.
        Detach(*request);
        // An answer from the server passes false even for an error status, unlike the refusals and
        // network errors; the status line then serves as the error text.
        request->Finish(status,
                        HttpRequest::IsSuccessStatus(status) ? std::string() : request->_statusLine,
                        false);
    }
}

} // namespace pulley
