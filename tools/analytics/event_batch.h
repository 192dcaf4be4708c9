// The body the game posts to /ev, read into one row per event for the collector's store.
//
// The body is {"events":[{...},...]}. Each event must carry its identity with the kinds the game
// writes: "event_type", "value" and "installation_id" as strings, "local_ts_millis" as an
// integer. The enrichment fields ("online", "vendor_id", "attribution_id", "os_version") may be
// missing or null, but when present must have the game's kinds. Other fields (an interceptor's)
// are allowed and stay only in the raw body. The game's "value" is a JSON object text for the
// lifecycle events; its "levelId", "win", "level_time", "total_app_time" and
// "total_played_time" are read when they have the expected kinds, and left empty otherwise (an
// "advertising_id" event's value is the identifier itself).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace skyqueue::analytics {

/// A body that is not a batch of events; the message says where and why.
class BatchError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct EventRow {
    std::string eventType;
    /// The payload exactly as sent.
    std::string value;
    std::string installationId;
    std::int64_t localTsMillis = 0;
    std::optional<bool> online;
    std::optional<std::string> vendorId;
    std::optional<std::string> attributionId;
    std::optional<std::string> osVersion;

    // Read from the payload.
    std::optional<std::int64_t> levelId;
    std::optional<bool> win;
    std::optional<double> levelTimeSeconds;
    std::optional<double> totalAppTimeSeconds;
    std::optional<double> totalPlayedTimeSeconds;
};

/// The events of a body, in batch order; throws BatchError for anything else (text that is not
/// JSON or not UTF-8, a repeated member name, a missing or mistyped field).
std::vector<EventRow> ParseEventBatch(std::string_view body);

} // namespace skyqueue::analytics
