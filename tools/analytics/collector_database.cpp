#include "tools/analytics/collector_database.h"

namespace skyqueue::analytics {

namespace {

constexpr std::string_view kSchema = R"sql(
CREATE TABLE requests (
    id INTEGER PRIMARY KEY,
    received_at REAL NOT NULL,
    method TEXT NOT NULL,
    path TEXT NOT NULL,
    status INTEGER NOT NULL,
    error TEXT,
    installation_id TEXT,
    app_id TEXT,
    device_type TEXT,
    app_version TEXT,
    sdk_version TEXT,
    user_agent TEXT,
    content_type TEXT,
    body BLOB NOT NULL
);
CREATE INDEX requests_by_path ON requests (path, installation_id);
CREATE TABLE events (
    id INTEGER PRIMARY KEY,
    request_id INTEGER NOT NULL REFERENCES requests (id),
    installation_id TEXT NOT NULL,
    event_type TEXT NOT NULL,
    local_ts_millis INTEGER NOT NULL,
    value TEXT NOT NULL,
    level_id INTEGER,
    win INTEGER,
    level_time REAL,
    total_app_time REAL,
    total_played_time REAL,
    online INTEGER,
    vendor_id TEXT,
    attribution_id TEXT,
    os_version TEXT,
    deliveries INTEGER NOT NULL DEFAULT 1,
    UNIQUE (installation_id, event_type, local_ts_millis, value)
);
CREATE INDEX events_by_player
    ON events (installation_id, local_ts_millis, event_type, level_id, win, level_time);
)sql";

std::int64_t Pragma(Database& database, std::string_view name) {
    Statement statement = database.Prepare("PRAGMA " + std::string(name));
    return statement.Step() ? statement.Int(0) : 0;
}

/// Refuses a file that is not the collector's (or is a later schema of it).
void CheckMark(Database& database) {
    // The first read of a file that is not a database fails here, with SQLite's "file is not a
    // database".
    const std::int64_t id = Pragma(database, "application_id");
    const std::int64_t version = Pragma(database, "user_version");
    if (id != kCollectorApplicationId) {
        throw SqliteError(database.File().string() + ": not a collector database");
    }
    if (version != kCollectorSchemaVersion) {
        throw SqliteError(database.File().string() + ": collector database of schema version " +
                          std::to_string(version) + ", this program reads version " +
                          std::to_string(kCollectorSchemaVersion));
    }
}

} // namespace

Database OpenCollectorDatabase(const std::filesystem::path& file) {
    Database database(file, Database::Mode::ReadWrite);
    {
        Transaction transaction(database);
        const bool fresh = Pragma(database, "application_id") == 0 &&
                           Pragma(database, "user_version") == 0 && [&] {
                               Statement tables =
                                   database.Prepare("SELECT count(*) FROM sqlite_schema");
                               return tables.Step() && tables.Int(0) == 0;
                           }();
        if (fresh) {
            database.Execute(kSchema);
            database.Execute("PRAGMA application_id = " + std::to_string(kCollectorApplicationId));
            database.Execute("PRAGMA user_version = " + std::to_string(kCollectorSchemaVersion));
        }
        CheckMark(database);
        transaction.Commit();
    }
    // WAL lets a report read while the collector writes; FULL syncs the log at every commit, so
    // a request answered 200 survives a power cut (the game forgets a batch once it is taken).
    Statement journal = database.Prepare("PRAGMA journal_mode = WAL");
    if (!journal.Step() || journal.Text(0) != "wal") {
        throw SqliteError(file.string() + ": cannot switch to the WAL journal");
    }
    database.Execute("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
    return database;
}

Database OpenCollectorDatabaseForReading(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        throw SqliteError(file.string() + ": no database file there");
    }
    Database database(file, Database::Mode::ReadOnly);
    CheckMark(database);
    return database;
}

} // namespace skyqueue::analytics
