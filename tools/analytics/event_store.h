// EventStore: the collector's requests and events kept in its SQLite file (the schema is in
// collector_database.h).
//
// Each request is kept in one transaction: its row and, for an accepted /ev batch, one row per
// event. An event already stored (the same installation id, type, local timestamp and payload:
// a batch the game sent again because it could not know the first one arrived) is not stored
// twice; its deliveries count goes up. A /ev body that is not a batch of events is answered 400
// and kept as it came, with the reason.
#pragma once

#include "tools/analytics/sqlite.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace skyqueue::analytics {

/// A request as the collector received it.
struct CollectedRequest {
    /// Seconds since 1970-01-01 UTC.
    double receivedAtSeconds = 0.0;
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The status the collector means to answer; only a 200 /ev request's events are stored
    /// (a request the collector was told to fail is kept, its events are not).
    int status = 200;
};

/// What Keep did.
struct KeptRequest {
    /// The status to answer: 400 for a /ev body that is not a batch, else the one asked for.
    int status = 200;
    /// Why the body was refused; empty when it was not.
    std::string error;
    std::size_t newEvents = 0;
    /// Events that were already stored.
    std::size_t repeatedEvents = 0;
};

class EventStore {
public:
    /// Opens or creates the file. Throws SqliteError (naming the file) when it cannot.
    explicit EventStore(const std::filesystem::path& file);

    /// Keeps one request (one transaction). Throws SqliteError when the file cannot take it;
    /// then nothing of the request is stored.
    KeptRequest Keep(const CollectedRequest& request);

private:
    Database _database;
    Statement _insertRequest;
    Statement _insertEvent;
};

} // namespace skyqueue::analytics
