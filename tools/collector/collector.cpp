/*
 * Runs a small HTTP server that takes POSTs on /ev and /ping, records each one and only then
 * answers it. The constructor registers the routes, so a caller needs Bind, then Serve, in that
 * order; Stop ends the loop from another thread. The route handler numbers the request, plans a
 * status from that number and hands both to Record, whose answer may differ from the plan when a
 * database is set. Requests can arrive on several threads at once, so the counter is atomic and
 * Record writes to the store, log and file under one mutex.
 */
#include "tools/collector/collector.h"

#include "tools/analytics/event_store.h"
#include "tools/collector/cors.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace skyqueue::collector {

namespace {

// HTTP header names ignore case, so "x-app-key" has to match "X-App-Key" or the key would be shown
// in full. The four-iterator std::equal compares lengths too, so "X-App" does not match.
bool SameHeaderName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower accepts only EOF and values that fit an unsigned char; without the cast a
        // negative char would be undefined behaviour.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

bool Collector::IsCredentialHeader(std::string_view name) {
    return SameHeaderName(name, "X-App-Key") || SameHeaderName(name, "X-Server-App-Key");
}

// A 32-character key comes out as "(hidden, 32 characters)". Record uses this for both the log and
// the JSON line, so a further credential header needs adding only to IsCredentialHeader.
std::string Collector::Shown(std::string_view name, const std::string& value) {
    return IsCredentialHeader(name) ? "(hidden, " + std::to_string(value.size()) + " characters)"
                                    : value;
}

// Defined here so that collector.h does not have to include httplib. The destructor must stay in
// this file too, because unique_ptr needs the complete type to delete it.
struct Collector::Server {
    httplib::Server http;
};

// Members are initialised in the order the class declares them, so _settings is filled before
// _store reads databaseFile from it. Read _settings here, not the moved-from parameter.
Collector::Collector(CollectorSettings settings)
    : _settings(std::move(settings))
    , _store(_settings.databaseFile.empty()
                 ? nullptr
                 : std::make_unique<analytics::EventStore>(_settings.databaseFile))
    , _server(std::make_unique<Server>()) {
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        // fetch_add returns the count before this request, so with failFirst 2 the indexes 0 and 1
        // get failureStatus and the third request gets 200. Both paths share the one count.
        const std::uint64_t index = _count.fetch_add(1);
        const int status =
            static_cast<int>(index) < _settings.failFirst ? _settings.failureStatus : 200;
        std::vector<std::pair<std::string, std::string>> headers(request.headers.begin(),
                                                                 request.headers.end());
        const Answer answer = Record(request.method, request.path, headers, request.body, status);
        // The wait comes after Record has released its mutex, so a held request does not keep
        // others from being recorded.
        if (_settings.answerDelaySeconds > 0.0) {
            std::this_thread::sleep_for(
                std::chrono::duration<double>(_settings.answerDelaySeconds));
        }
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    };
    _server->http.Post("/ev", handle);
    _server->http.Post("/ping", handle);
    // These paths must match the ones posted above: a path left out would have no answer for a
    // browser's preflight.
    AllowLoopbackPages(_server->http, {"/ev", "/ping"});
}

Collector::~Collector() {
    Stop();
}

// The two httplib calls report differently: one returns the port it picked, or a negative number,
// the other only a bool. Both are brought to one value here, with -1 for failure.
int Collector::Bind() {
    const int port =
        _settings.port == 0
            ? _server->http.bind_to_any_port(_settings.host)
            : (_server->http.bind_to_port(_settings.host, _settings.port) ? _settings.port : -1);
    if (port <= 0) {
        throw std::runtime_error("collector: cannot listen on " + _settings.host + ":" +
                                 std::to_string(_settings.port));
    }
    return port;
}

// _serving is raised before _stopped is read, while Stop sets _stopped before it reads _serving.
// So at least one side sees the other: either the loop is skipped, or Stop waits for it and ends
// it. Swapping either pair could lose a Stop.
void Collector::Serve() {
    _serving = true;
    if (!_stopped) {
        _server->http.listen_after_bind();
    }
    _serving = false;
}

void Collector::Stop() {
    // The server's own stop does nothing until its loop runs: a Stop that comes while Serve is
    // still on its way there waits for it, and a Serve that comes after Stop returns at once.
    _stopped = true;
    // The wait also ends when _serving falls back to false, which is the way out when Serve saw
    // _stopped and never listened.
    while (_serving && !_server->http.is_running()) {
        std::this_thread::yield();
    }
    _server->http.stop();
}

Collector::Answer Collector::Record(const std::string& method, const std::string& path,
                                    const std::vector<std::pair<std::string, std::string>>& headers,
                                    const std::string& body, int status) {
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    Answer answer{status, status == 200 ? "{}" : R"({"error":"collector was told to fail"})"};

    std::lock_guard lock(_mutex);
    std::string storeError;
    if (_store) {
        try {
            const analytics::KeptRequest kept =
                _store->Keep({now, method, path, headers, body, status});
            // A status changed by the store wins over the planned one: planned 200, kept as 400,
            // is answered 400 with the store's error. When they agree, the planned body stands.
            if (kept.status != status) {
                answer = {kept.status,
                          nlohmann::json{{"error", kept.error}}.dump(
                              -1, ' ', false, nlohmann::json::error_handler_t::replace)};
            }
        } catch (const analytics::SqliteError& error) {
            // Not kept: say so, and the game keeps the batch for a later try.
            storeError = error.what();
            answer = {503, R"({"error":"the collector could not keep the request"})"};
        }
    }

    nlohmann::ordered_json line;
    line["time"] = now;
    line["method"] = method;
    line["path"] = path;
    // An array of pairs rather than an object, so a header sent twice keeps both entries.
    line["headers"] = nlohmann::ordered_json::array();
    for (const auto& [name, value] : headers) {
        line["headers"].push_back({name, Shown(name, value)});
    }
    line["body"] = body;
    // The status really sent, not the planned one, which is why the store is asked before the line
    // and the log are written.
    line["status"] = answer.status;

    if (_settings.log != nullptr) {
        std::ostream& out = *_settings.log;
        out << method << ' ' << path << " -> " << answer.status << '\n';
        for (const auto& [name, value] : headers) {
            out << "  " << name << ": " << Shown(name, value) << '\n';
        }
        out << "  body (" << body.size() << " bytes): " << body << '\n';
        if (!storeError.empty()) {
            out << "  not kept in the database: " << storeError << '\n';
        }
        out << std::flush;
    }
    if (!_settings.outputFile.empty()) {
        // Opened and closed for each request under the mutex, so lines do not mix and each is
        // handed over before the answer goes out.
        std::ofstream file(_settings.outputFile, std::ios::app);
        // Invalid UTF-8 in a body is replaced rather than failing the line.
        file << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
    return answer;
}

} // namespace skyqueue::collector
