// Browsers' cross-origin rules for the collector: the game's page, served from another loopback
// port (tools/web --serve), may post to /ev and /ping and read the answers. Only pages whose
// origin is a loopback one are let in (http://127.0.0.1:PORT, http://localhost:PORT,
// http://[::1]:PORT): the collector is a tool on the developer's machine, and any other web page
// the developer visits must not be able to post to it.
#pragma once

#include <initializer_list>
#include <string_view>

namespace httplib {
class Server;
}

namespace skyqueue::collector {

/// True for an http origin on a loopback host, with or without a port.
bool IsLoopbackOrigin(std::string_view origin);

/// Answers the preflight (OPTIONS) of `paths` for loopback origins (204, the method and the
/// headers asked for; 403 for any other origin), and marks every answer to a loopback origin as
/// readable by it.
void AllowLoopbackPages(httplib::Server& server, std::initializer_list<const char*> paths);

} // namespace skyqueue::collector
