// The parts of NetServer that do not depend on the transport (libcurl or the browser's fetch).
#include "engine/net/net_rules.h"
#include "engine/net/net_server.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace pulley {

namespace detail {

bool IsLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost" || host == "::1" || host == "[::1]") {
        return true;
    }
    // 127.0.0.0/8 in dotted form.
    int parts[4];
    char tail = 0;
    if (std::sscanf(host.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3],
                    &tail) != 4) {
        return false;
    }
    return parts[0] == 127 &&
           std::all_of(parts, parts + 4, [](int p) { return p >= 0 && p <= 255; });
}

} // namespace detail

void NetServer::Send(const std::shared_ptr<HttpRequest>& request) {
    if (!request) {
        throw std::invalid_argument("cannot send a null request");
    }
    // Tested before the request is changed, so a refused one keeps its state.
    if (request->IsSent()) {
        throw std::logic_error("a request is sent once; make a new one for another try: " +
                               request->Url());
    }
    request->_server = this;
    // Observers run after this, so they hear nothing of a request whose start threw.
    Start(request);
    // A copy: an observer may add or remove observers.
    for (const auto& [id, observer] : std::vector(_sendObservers)) {
        observer(*request);
    }
}

int NetServer::AddSendObserver(std::function<void(const HttpRequest&)> observer) {
    if (!observer) {
        throw std::invalid_argument("a send observer cannot be empty");
    }
    // Counts up, so a removed observer's id is not handed to the next one.
    const int id = _nextObserverId++;
    _sendObservers.emplace_back(id, std::move(observer));
    return id;
}

void NetServer::RemoveSendObserver(int id) {
    // An unknown or already removed id matches nothing and leaves the list unchanged.
    std::erase_if(_sendObservers, [id](const auto& entry) { return entry.first == id; });
}

} // namespace pulley
