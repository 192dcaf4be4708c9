// The collector's SQLite file: its schema, and opening it for the collector or for a report.
//
// requests: every request the collector answered, one row each: when (received_at, seconds
//   since 1970 UTC by the collector's clock), method, path, the status answered, why a body was
//   refused (error), the headers that say who sent it (installation_id from X-Installation-Id,
//   app_id, device_type, app_version, sdk_version, user_agent, content_type; never the
//   X-App-Key or X-Server-App-Key credentials) and the raw body bytes.
// events: one row per event of an accepted /ev batch: its request, the identity fields
//   (installation_id, event_type, local_ts_millis, value: the payload as sent), what the payload
//   says (level_id from "levelId", win, level_time, total_app_time, total_played_time), the
//   enrichment fields (online, vendor_id, attribution_id, os_version), and deliveries: how many
//   times the same event arrived (a batch sent again after a time-out is stored once).
//
// The file is marked with its own application id and schema version; a file that holds another
// database, or a later schema, is refused and left as it is.
#pragma once

#include "tools/analytics/sqlite.h"

#include <cstdint>
#include <filesystem>

namespace skyqueue::analytics {

/// PRAGMA application_id of the collector's files ("SKYQ").
constexpr std::int32_t kCollectorApplicationId = 0x534B5951;
/// PRAGMA user_version of the schema above.
constexpr std::int32_t kCollectorSchemaVersion = 1;

/// Opens (creating when missing) the collector's database: WAL journal, full sync on each
/// commit, the schema in place. Throws SqliteError naming the file when it cannot be opened or
/// holds something else.
Database OpenCollectorDatabase(const std::filesystem::path& file);

/// Opens an existing collector database read only (for reports, also while the collector
/// runs). Throws SqliteError naming the file when it is missing or not a collector database.
Database OpenCollectorDatabaseForReading(const std::filesystem::path& file);

} // namespace skyqueue::analytics
