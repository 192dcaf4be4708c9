#include "tools/collector/collector.h"

#include "tools/collector/cors.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace skyqueue::collector {

struct Collector::Server {
    httplib::Server http;
};

Collector::Collector(CollectorSettings settings)
    : _settings(std::move(settings))
    , _server(std::make_unique<Server>()) {
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        const std::uint64_t index = _count.fetch_add(1);
        const int status =
            static_cast<int>(index) < _settings.failFirst ? _settings.failureStatus : 200;
        std::vector<std::pair<std::string, std::string>> headers(request.headers.begin(),
                                                                 request.headers.end());
        Record(request.method, request.path, headers, request.body, status);
        response.status = status;
        response.set_content(status == 200 ? "{}" : "{\"error\":\"collector was told to fail\"}",
                             "application/json");
    };
    _server->http.Post("/ev", handle);
    _server->http.Post("/ping", handle);
    AllowLoopbackPages(_server->http, {"/ev", "/ping"});
}

Collector::~Collector() {
    Stop();
}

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

void Collector::Serve() {
    _server->http.listen_after_bind();
}

void Collector::Stop() {
    _server->http.stop();
}

void Collector::Record(const std::string& method, const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& headers,
                       const std::string& body, int status) {
    nlohmann::ordered_json line;
    line["time"] =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    line["method"] = method;
    line["path"] = path;
    line["headers"] = nlohmann::ordered_json::array();
    for (const auto& [name, value] : headers) {
        line["headers"].push_back({name, value});
    }
    line["body"] = body;
    line["status"] = status;

    std::lock_guard lock(_mutex);
    if (_settings.log != nullptr) {
        std::ostream& out = *_settings.log;
        out << method << ' ' << path << " -> " << status << '\n';
        for (const auto& [name, value] : headers) {
            out << "  " << name << ": " << value << '\n';
        }
        out << "  body (" << body.size() << " bytes): " << body << '\n' << std::flush;
    }
    if (!_settings.outputFile.empty()) {
        std::ofstream file(_settings.outputFile, std::ios::app);
        // Invalid UTF-8 in a body is replaced rather than failing the line.
        file << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
}

} // namespace skyqueue::collector
