/*
 * Accepts loopback connections on one thread and serves each on another, which reads a request,
 * records it, asks the handler for a response and plays that out until the connection ends. The
 * mutex guards what these threads share with the test: the recorded requests, the open
 * descriptors, the handler and the greeting. Stopping sets an atomic flag that the loops poll,
 * shuts the sockets down to wake blocked calls, then joins the threads. A handler can therefore
 * delay Stop for as long as it runs.
 */
#include "tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace pulley::testing {

namespace {

// send may take just part of the data, so this loops until all of it is handed over. MSG_NOSIGNAL
// turns a client that has gone away into a false return; without it SIGPIPE would by default end
// the whole test process.
bool SendAll(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Strips spaces from both ends and carriage returns from the end: " 12 \r" becomes "12".
std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    return text.substr(start);
}

} // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return "";
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler)
    : _handler(std::move(handler)) {
    // An empty std::function throws when called, so the constructor's default argument is replaced
    // here.
    if (!_handler) {
        _handler = [](const RecordedRequest&) { return CannedResponse::With(200, "OK", "ok"); };
    }
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listener < 0) {
        throw std::runtime_error("loopback server: socket failed");
    }
    int yes = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so servers running side by side do not collide;
    // getsockname below reads back which one it was.
    address.sin_port = 0;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 64) != 0) {
        ::close(_listener);
        throw std::runtime_error("loopback server: bind/listen failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, once the socket listens and the port is known; a constructor that throws
    // earlier has no running thread to join.
    _acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackHttpServer::GreetOnConnect(std::string bytes) {
    std::lock_guard lock(_mutex);
    _greeting = std::move(bytes);
}

void LoopbackHttpServer::SetHandler(Handler handler) {
    // Serve copies the handler for each request, so a change reaches connections that are already
    // open, from their next recorded request on.
    std::lock_guard lock(_mutex);
    _handler = std::move(handler);
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
}

bool LoopbackHttpServer::WaitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(_mutex);
    // The count is the total since the server started, not new arrivals: with 2 recorded, waiting
    // for 3 needs one more, and waiting for 2 returns at once.
    return _arrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return _requests.size() >= count; });
}

void LoopbackHttpServer::Stop() {
    // The exchange lets one caller through, so the destructor does nothing more after an explicit
    // Stop.
    if (_stopping.exchange(true)) {
        return;
    }
    ::shutdown(_listener, SHUT_RDWR);
    ::close(_listener);
    {
        // Shutdown wakes threads blocked in recv or send but leaves closing to Serve. The lock has
        // to be released before the joins, because Serve takes it to close its socket.
        std::lock_guard lock(_mutex);
        for (int socket : _connections) {
            ::shutdown(socket, SHUT_RDWR);
        }
    }
    _arrived.notify_all();
    // The accept thread goes first: it is the one that adds connection threads, so once it has
    // ended the list can be walked without the lock.
    if (_acceptThread.joinable()) {
        _acceptThread.join();
    }
    for (auto& thread : _connectionThreads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void LoopbackHttpServer::AcceptLoop() {
    while (!_stopping) {
        // The 50 ms limit brings the loop back to check the stop flag even when nobody connects.
        pollfd pfd{_listener, POLLIN, 0};
        if (::poll(&pfd, 1, 50) <= 0) {
            continue;
        }
        const int socket = ::accept(_listener, nullptr, nullptr);
        if (socket < 0) {
            continue;
        }
        std::lock_guard lock(_mutex);
        // Listed before its thread starts, so Serve finds the descriptor to erase when it closes
        // it.
        _connections.push_back(socket);
        _connectionThreads.emplace_back([this, socket] { Serve(socket); });
    }
}

void LoopbackHttpServer::Serve(int socket) {
    // Closed under the lock, so Stop never shuts down a descriptor number reused since.
    auto close = [this](int fd) {
        std::lock_guard lock(_mutex);
        std::erase(_connections, fd);
        ::close(fd);
    };
    std::string greeting;
    {
        // Copied out so that a slow send does not hold the lock.
        std::lock_guard lock(_mutex);
        greeting = _greeting;
    }
    if (!greeting.empty()) {
        SendAll(socket, greeting);
    }
    // Outlives a single request: bytes received beyond one request's end stay here as the start of
    // the next, so a client may send several without waiting.
    std::string buffer;
    char chunk[4096];
    auto readMore = [&]() -> bool {
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    };
    while (!_stopping) {
        std::size_t headEnd;
        // The head can arrive in pieces, so the search repeats after each read until the blank
        // line that ends it is there.
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore()) {
                close(socket);
                return;
            }
        }
        RecordedRequest request;
        const std::string head = buffer.substr(0, headEnd);
        buffer.erase(0, headEnd + 4);
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const std::size_t s1 = requestLine.find(' ');
        const std::size_t s2 = requestLine.find(' ', s1 + 1);
        request.method = requestLine.substr(0, s1);
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so this takes 10 - 3 - 1 = 6
        // characters from index 4: "/a?b=1".
        request.target = requestLine.substr(s1 + 1, s2 - s1 - 1);
        // A head without header lines holds no line break, so the position starts at its end and
        // the loop is skipped.
        std::size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (position < head.size()) {
            std::size_t next = head.find("\r\n", position);
            if (next == std::string::npos) {
                next = head.size();
            }
            const std::string line = head.substr(position, next - position);
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
            }
            position = next + 2;
        }
        const std::string length = request.Header("Content-Length");
        const std::size_t bodySize = length.empty() ? 0 : std::stoul(length);
        while (buffer.size() < bodySize) {
            if (!readMore()) {
                close(socket);
                return;
            }
        }
        request.body = buffer.substr(0, bodySize);
        buffer.erase(0, bodySize);

        Handler handler;
        {
            // Recorded before the handler runs, so a waiting test also sees requests that are
            // dropped or never answered. The handler is copied to run outside the lock, which lets
            // it call the server's own methods.
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
            handler = _handler;
        }
        _arrived.notify_all();
        CannedResponse response = handler(request);
        if (response.hang) {
            while (!_stopping) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            close(socket);
            return;
        }
        // The delay comes before the drop check, so a response with both closes the connection
        // after waiting. Sleeping in 5 ms slices keeps Stop from waiting out a long delay.
        if (response.delaySeconds > 0.0) {
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(response.delaySeconds));
            while (!_stopping && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (response.drop) {
            ::shutdown(socket, SHUT_RDWR);
            close(socket);
            return;
        }
        if (response.endlessBody) {
            std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                               response.reason + "\r\nConnection: close\r\n\r\n";
            // With no length announced, the client can take the body as finished only when the
            // connection closes. Sending fails, and ends the loop, once the client is gone or Stop
            // has shut the socket down.
            const std::string block(64 * 1024, 'x');
            if (SendAll(socket, head)) {
                while (!_stopping && SendAll(socket, block)) {
                }
            }
            close(socket);
            return;
        }
        // The length is always taken from the body, so the client knows where the response ends on
        // a connection that stays open for the next request; handlers need not add the header.
        std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason +
                          "\r\nContent-Length: " + std::to_string(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers) {
            out += name + ": " + value + "\r\n";
        }
        out += "\r\n" + response.body;
        if (!SendAll(socket, out)) {
            close(socket);
            return;
        }
    }
    close(socket);
}

} // namespace pulley::testing
