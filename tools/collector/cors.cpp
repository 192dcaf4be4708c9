#include "tools/collector/cors.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace skyqueue::collector {

namespace {

// What a preflight asks for, checked to be a list of header names before it is echoed back.
bool IsHeaderNameList(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == ',' || c == ' ';
    });
}

void AllowOrigin(const httplib::Request& request, httplib::Response& response) {
    const std::string origin = request.get_header_value("Origin");
    if (IsLoopbackOrigin(origin)) {
        response.set_header("Access-Control-Allow-Origin", origin);
        response.set_header("Vary", "Origin");
    }
}

} // namespace

bool IsLoopbackOrigin(std::string_view origin) {
    constexpr std::string_view scheme = "http://";
    if (!origin.starts_with(scheme)) {
        return false;
    }
    std::string_view host = origin.substr(scheme.size());
    if (host.starts_with("[::1]")) {
        host.remove_prefix(5);
    } else {
        const std::size_t colon = host.find(':');
        const std::string_view name = host.substr(0, colon);
        int parts[4];
        char tail = 0;
        const std::string dotted(name);
        const bool loopbackAddress =
            std::sscanf(dotted.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3],
                        &tail) == 4 &&
            parts[0] == 127 &&
            std::all_of(parts, parts + 4, [](int p) { return p >= 0 && p <= 255; });
        if (name != "localhost" && !loopbackAddress) {
            return false;
        }
        host.remove_prefix(name.size());
    }
    if (host.empty()) {
        return true;
    }
    // ":PORT" and nothing else (an origin has no path).
    return host.size() > 1 && host.size() <= 6 && host[0] == ':' &&
           std::all_of(host.begin() + 1, host.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

void AllowLoopbackPages(httplib::Server& server, std::initializer_list<const char*> paths) {
    const auto preflight = [](const httplib::Request& request, httplib::Response& response) {
        if (!IsLoopbackOrigin(request.get_header_value("Origin"))) {
            response.status = 403;
            return;
        }
        AllowOrigin(request, response);
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", "POST, OPTIONS");
        const std::string asked = request.get_header_value("Access-Control-Request-Headers");
        if (IsHeaderNameList(asked)) {
            response.set_header("Access-Control-Allow-Headers", asked);
        }
        response.set_header("Access-Control-Max-Age", "600");
    };
    for (const char* path : paths) {
        server.Options(path, preflight);
    }
    // A browser sends a plain POST from any page without asking first; withholding the allow
    // header only hides the answer. A page of another origin is turned away before the request
    // counts. Requests without an Origin (the game itself, tools) are not pages.
    server.set_pre_routing_handler([](const httplib::Request& request,
                                      httplib::Response& response) {
        if (request.has_header("Origin") && !IsLoopbackOrigin(request.get_header_value("Origin"))) {
            response.status = 403;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_post_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            if (request.method != "OPTIONS") {
                AllowOrigin(request, response);
            }
        });
}

} // namespace skyqueue::collector
