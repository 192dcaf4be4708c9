/*
 * Stores each collected request, and the events of an accepted batch, as one unit. Keep first
 * parses the body, which settles the final status, then inserts the request row and uses its id
 * for the event rows, all inside one Transaction. The two insert statements are prepared once and
 * reused, so each run is bracketed by Reset. The counts and status go back to the caller only
 * after the commit.
 */
#include "tools/analytics/event_store.h"

#include "tools/analytics/collector_database.h"
#include "tools/analytics/event_batch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace skyqueue::analytics {

namespace {

/// The headers kept, in the order of their columns in kInsertRequest. The application key
/// headers are credentials and are never kept.
constexpr std::array<const char*, 7> kKeptHeaders = {
    "X-Installation-Id", "X-APP-ID",   "X-Device-Type", "X-App-Version",
    "X-Sdk-Version",     "User-Agent", "Content-Type",
};

constexpr std::string_view kInsertRequest =
    "INSERT INTO requests (received_at, method, path, status, error, installation_id, app_id, "
    "device_type, app_version, sdk_version, user_agent, content_type, body) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) RETURNING id";
// The kept headers fill parameters 6 to 12 and the body is 13, so adding a header moves the body's
// number and changes the SQL as well.
constexpr int kFirstHeaderParameter = 6;

// RETURNING tells a new row from a repeated one: an upsert that only counts a delivery
// returns nothing.
constexpr std::string_view kInsertEvent =
    "INSERT INTO events (request_id, installation_id, event_type, local_ts_millis, value, "
    "level_id, win, level_time, total_app_time, total_played_time, online, vendor_id, "
    "attribution_id, os_version) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14) "
    "ON CONFLICT (installation_id, event_type, local_ts_millis, value) "
    "DO UPDATE SET deliveries = deliveries + 1 "
    "RETURNING deliveries";

// HTTP header names ignore case, so "x-app-id" matches "X-APP-ID". The four-iterator form also
// compares lengths, so a mere prefix does not match. The casts are needed because tolower is
// undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The first match wins when a header is repeated. The view points into the request; a missing
// header gives an empty optional, stored as NULL.
std::optional<std::string_view> Header(const CollectedRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers) {
        if (SameName(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

// The members are initialised in declaration order: the database must be open with its schema in
// place before the statements can be prepared against it.
EventStore::EventStore(const std::filesystem::path& file)
    : _database(OpenCollectorDatabase(file))
    , _insertRequest(_database.Prepare(kInsertRequest))
    , _insertEvent(_database.Prepare(kInsertEvent)) {}

KeptRequest EventStore::Keep(const CollectedRequest& request) {
    KeptRequest kept;
    kept.status = request.status;
    std::vector<EventRow> events;
    // Parsing happens before the transaction begins, so the write lock is not held meanwhile and
    // the request row can carry the final status and reason.
    if (request.path == "/ev" && request.status == 200) {
        try {
            events = ParseEventBatch(request.body);
        } catch (const BatchError& error) {
            kept.status = 400;
            kept.error = error.what();
        }
    }

    // An exception from here on destroys this object uncommitted, which rolls back the request row
    // together with its events.
    Transaction transaction(_database);
    _insertRequest.Reset();
    _insertRequest.BindReal(1, request.receivedAtSeconds)
        .BindText(2, request.method)
        .BindText(3, request.path)
        .BindInt(4, kept.status)
        .BindText(5,
                  kept.error.empty() ? std::nullopt : std::optional<std::string_view>(kept.error));
    for (std::size_t i = 0; i < kKeptHeaders.size(); ++i) {
        _insertRequest.BindText(kFirstHeaderParameter + static_cast<int>(i),
                                Header(request, kKeptHeaders[i]));
    }
    _insertRequest.BindBlob(13, request.body);
    // With RETURNING every change is made by the first step; Reset only ends the statement.
    _insertRequest.Step();
    // The id must be read before Reset, which discards the current row.
    const std::int64_t requestId = _insertRequest.Int(0);
    _insertRequest.Reset();

    for (const EventRow& event : events) {
        _insertEvent.Reset();
        _insertEvent.BindInt(1, requestId)
            .BindText(2, event.installationId)
            .BindText(3, event.eventType)
            .BindInt(4, event.localTsMillis)
            .BindText(5, event.value)
            .BindInt(6, event.levelId)
            .BindBool(7, event.win)
            .BindReal(8, event.levelTimeSeconds)
            .BindReal(9, event.totalAppTimeSeconds)
            .BindReal(10, event.totalPlayedTimeSeconds)
            .BindBool(11, event.online)
            .BindText(12, event.vendorId)
            .BindText(13, event.attributionId)
            .BindText(14, event.osVersion);
        // A conflicting insert also returns its row, so the count decides: 2 or more means
        // repeated, even for two equal events within one batch. The stored row keeps its first
        // request_id and enrichment fields, as only deliveries is updated.
        const bool repeated = _insertEvent.Step() && _insertEvent.Int(0) > 1;
        // The statement must be ended before the commit, which SQLite refuses while a writing
        // statement is still in progress.
        _insertEvent.Reset();
        ++(repeated ? kept.repeatedEvents : kept.newEvents);
    }
    transaction.Commit();
    return kept;
}

} // namespace skyqueue::analytics
