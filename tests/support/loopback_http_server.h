// LoopbackHttpServer: a real HTTP/1.1 server on 127.0.0.1 for network tests.
//
// It records every request exactly as it arrived (header order and spelling kept, body bytes)
// and answers through a handler that can return any status, answer slowly, close the connection
// without answering, never answer, or send a body that never ends. Each connection is served on
// its own thread, with keep-alive, so a client's connection reuse works as against a real server.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pulley::testing {

struct RecordedRequest {
    std::string method;
    std::string target; // path and query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /// The value of the first header with this name (case-insensitive), or "".
    std::string Header(const std::string& name) const;
};

struct CannedResponse {
    int status = 200;
    std::string reason = "OK";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double delaySeconds = 0.0;
    /// Close the connection without a response.
    bool drop = false;
    /// Keep the connection open and never answer (until the server stops).
    bool hang = false;
    /// Answer the status and headers, then a body that never ends (no length: bytes until the
    /// client goes away or the server stops).
    bool endlessBody = false;

    static CannedResponse With(int status, std::string reason, std::string body = "") {
        CannedResponse response;
        response.status = status;
        response.reason = std::move(reason);
        response.body = std::move(body);
        return response;
    }
};

class LoopbackHttpServer {
public:
    using Handler = std::function<CannedResponse(const RecordedRequest&)>;

    /// Starts listening on an ephemeral port; by default every request gets 200 "ok".
    explicit LoopbackHttpServer(Handler handler = nullptr);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return _port; }
    /// "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    void SetHandler(Handler handler);
    /// Bytes written to every new connection before anything is read (to speak out of turn).
    void GreetOnConnect(std::string bytes);

    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;
    /// Blocks (wall time) until at least `count` requests arrived or the timeout passed.
    bool WaitForRequests(std::size_t count, double timeoutSeconds) const;

    void Stop();

private:
    void AcceptLoop();
    void Serve(int socket);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    Handler _handler;
    std::string _greeting;
    mutable std::mutex _mutex;
    mutable std::condition_variable _arrived;
    std::vector<RecordedRequest> _requests;
    std::vector<int> _connections;
    std::thread _acceptThread;
    std::vector<std::thread> _connectionThreads;
};

} // namespace pulley::testing
