// The level funnel: what the events of a collector database say about each level.
//
// Levels are the events' "levelId" (the level counter, 0 = the first level). Per level:
//   players   installations with a "start_level" of it
//   starts    its "start_level" events; wins and losses: its "end_level" events by "win"
//   retries per player   (starts - players) / players
//   first-attempt win rate   of the players with an ended attempt, the share whose first
//             "end_level" of it (by local time) was a win
//   median and 90th percentile of "level_time" over its "end_level" events (linear
//             interpolation between the nearest ranks)
//   drop-off  installations whose last level event ("start_level" or "end_level", by local
//             time) is of this level
// and overall: players (installations with any event), sessions ("application_start" events)
// and pings (requests to /ping).
#pragma once

#include "tools/analytics/sqlite.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace skyqueue::analytics {

struct LevelFunnel {
    std::int64_t levelId = 0;
    std::int64_t players = 0;
    std::int64_t starts = 0;
    std::int64_t wins = 0;
    std::int64_t losses = 0;
    double retriesPerPlayer = 0.0;
    /// 0..1; empty when no attempt of the level ended.
    std::optional<double> firstAttemptWinRate;
    std::optional<double> medianLevelSeconds;
    std::optional<double> p90LevelSeconds;
    std::int64_t dropOff = 0;
};

struct Funnel {
    std::int64_t players = 0;
    std::int64_t sessions = 0;
    std::int64_t pings = 0;
    /// Every level with a start or an end, in level order.
    std::vector<LevelFunnel> levels;

    double SessionsPerPlayer() const;
    double PingsPerPlayer() const;
};

/// Reads the funnel from a collector database (collector_database.h). Throws SqliteError.
Funnel ReadFunnel(Database& database);

/// The `fraction` (0..1) quantile of values sorted ascending, interpolated linearly between the
/// nearest ranks; empty for no values.
std::optional<double> Quantile(const std::vector<double>& sorted, double fraction);

} // namespace skyqueue::analytics
