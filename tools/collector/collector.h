// The local collector: a loopback endpoint for the game's events (/ev) and session pings (/ping).
//
// Every request is printed (method, path, headers, body) and appended as one JSON line to a file,
// so a developer can watch what the game sends and tests can read it back. With a database file
// it also keeps every request and every event in SQLite (tools/analytics/event_store.h), which
// `skyqueue-kit funnel` reads; a /ev body that is not a batch of events is then answered 400
// (and kept), and a request the file cannot take is answered 503, so the game keeps its batch.
// It can be told to answer the first N requests with an error status, to try the game's retry
// paths by hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyqueue::analytics {
class EventStore;
}

namespace skyqueue::collector {

struct CollectorSettings {
    std::string host = "127.0.0.1";
    /// 0 picks a free port (tests).
    int port = 8750;
    /// Where the JSON lines go; empty: nowhere.
    std::string outputFile = "collector.jsonl";
    /// The SQLite file the requests and events are kept in; empty: none.
    std::string databaseFile;
    /// The first N requests get `failureStatus` instead of 200.
    int failFirst = 0;
    int failureStatus = 503;
    /// Seconds each request is held (recorded first) before it is answered: uploads stay in
    /// flight that long, for soak runs that kill the game during one.
    double answerDelaySeconds = 0.0;
    /// Print each request to this stream (nullptr: quiet).
    std::ostream* log = nullptr;
};

class Collector {
public:
    /// Opens the database file when one is set; throws std::runtime_error when it cannot.
    explicit Collector(CollectorSettings settings);
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    /// Binds the socket; returns the port, or throws std::runtime_error when it cannot bind.
    int Bind();
    /// Serves until Stop (blocks the calling thread); returns at once after a Stop.
    void Serve();
    /// Ends Serve, from any thread, also when Serve has not started yet.
    void Stop();

    std::uint64_t RequestCount() const { return _count.load(); }

    /// The application keys the game sends are credentials: the printed lines and the JSON
    /// lines show only their length.
    static bool IsCredentialHeader(std::string_view name);
    static std::string Shown(std::string_view name, const std::string& value);

private:
    struct Server;
    struct Answer {
        int status = 200;
        std::string body;
    };
    /// Keeps the request everywhere it is kept and says what to answer; `status` is the one
    /// meant before the body was looked at.
    Answer Record(const std::string& method, const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& headers,
                  const std::string& body, int status);

    CollectorSettings _settings;
    std::unique_ptr<analytics::EventStore> _store;
    std::unique_ptr<Server> _server;
    std::atomic<std::uint64_t> _count{0};
    std::atomic<bool> _serving{false};
    std::atomic<bool> _stopped{false};
    std::mutex _mutex;
};

} // namespace skyqueue::collector
