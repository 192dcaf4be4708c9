#include "tools/analytics/funnel.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace skyqueue::analytics {

namespace {

// Plain SQL with window functions, so the same queries run on a column store (see
// docs/analytics.md). The level events are the only ones with a level.
constexpr std::string_view kLevelCounts = R"sql(
SELECT level_id,
       COUNT(DISTINCT CASE WHEN event_type = 'start_level' THEN installation_id END),
       SUM(CASE WHEN event_type = 'start_level' THEN 1 ELSE 0 END),
       SUM(CASE WHEN event_type = 'end_level' AND win = 1 THEN 1 ELSE 0 END),
       SUM(CASE WHEN event_type = 'end_level' AND win = 0 THEN 1 ELSE 0 END)
FROM events
WHERE event_type IN ('start_level', 'end_level') AND level_id IS NOT NULL
GROUP BY level_id
ORDER BY level_id
)sql";

constexpr std::string_view kFirstAttempts = R"sql(
SELECT level_id, COUNT(*), SUM(CASE WHEN win = 1 THEN 1 ELSE 0 END)
FROM (SELECT level_id, win,
             ROW_NUMBER() OVER (PARTITION BY installation_id, level_id
                                ORDER BY local_ts_millis, id) AS attempt
      FROM events
      WHERE event_type = 'end_level' AND level_id IS NOT NULL) AS ended
WHERE attempt = 1
GROUP BY level_id
)sql";

constexpr std::string_view kLevelTimes = R"sql(
SELECT level_id, level_time
FROM events
WHERE event_type = 'end_level' AND level_id IS NOT NULL AND level_time IS NOT NULL
ORDER BY level_id, level_time
)sql";

constexpr std::string_view kDropOff = R"sql(
SELECT level_id, COUNT(*)
FROM (SELECT level_id,
             ROW_NUMBER() OVER (PARTITION BY installation_id
                                ORDER BY local_ts_millis DESC, id DESC) AS latest
      FROM events
      WHERE event_type IN ('start_level', 'end_level') AND level_id IS NOT NULL) AS last_events
WHERE latest = 1
GROUP BY level_id
)sql";

constexpr std::string_view kTotals = R"sql(
SELECT COUNT(DISTINCT installation_id),
       SUM(CASE WHEN event_type = 'application_start' THEN 1 ELSE 0 END)
FROM events
)sql";

constexpr std::string_view kPings = "SELECT COUNT(*) FROM requests WHERE path = '/ping'";

double PerPlayer(std::int64_t count, std::int64_t players) {
    return players > 0 ? static_cast<double>(count) / static_cast<double>(players) : 0.0;
}

} // namespace

double Funnel::SessionsPerPlayer() const {
    return PerPlayer(sessions, players);
}

double Funnel::PingsPerPlayer() const {
    return PerPlayer(pings, players);
}

std::optional<double> Quantile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) {
        return std::nullopt;
    }
    const double rank = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (rank - static_cast<double>(below));
}

Funnel ReadFunnel(Database& database) {
    Funnel funnel;
    // One snapshot for every query, also while the collector writes.
    database.Execute("BEGIN");
    struct Rollback {
        Database& database;
        ~Rollback() {
            try {
                database.Execute("ROLLBACK");
            } catch (const SqliteError&) {
                // Nothing was written; a failed end of a read changes nothing.
            }
        }
    } endRead{database};

    std::map<std::int64_t, LevelFunnel> levels;
    for (Statement rows = database.Prepare(kLevelCounts); rows.Step();) {
        LevelFunnel& level = levels[rows.Int(0)];
        level.levelId = rows.Int(0);
        level.players = rows.Int(1);
        level.starts = rows.Int(2);
        level.wins = rows.Int(3);
        level.losses = rows.Int(4);
        level.retriesPerPlayer = PerPlayer(level.starts - level.players, level.players);
    }
    for (Statement rows = database.Prepare(kFirstAttempts); rows.Step();) {
        levels[rows.Int(0)].firstAttemptWinRate = PerPlayer(rows.Int(2), rows.Int(1));
    }
    {
        Statement rows = database.Prepare(kLevelTimes);
        std::vector<double> times;
        std::optional<std::int64_t> current;
        const auto close = [&] {
            if (current) {
                LevelFunnel& level = levels[*current];
                level.medianLevelSeconds = Quantile(times, 0.5);
                level.p90LevelSeconds = Quantile(times, 0.9);
            }
            times.clear();
        };
        while (rows.Step()) {
            if (rows.Int(0) != current) {
                close();
                current = rows.Int(0);
            }
            times.push_back(rows.Real(1));
        }
        close();
    }
    for (Statement rows = database.Prepare(kDropOff); rows.Step();) {
        levels[rows.Int(0)].dropOff = rows.Int(1);
    }
    if (Statement totals = database.Prepare(kTotals); totals.Step()) {
        funnel.players = totals.Int(0);
        funnel.sessions = totals.Int(1);
    }
    if (Statement pings = database.Prepare(kPings); pings.Step()) {
        funnel.pings = pings.Int(0);
    }
    for (auto& [id, level] : levels) {
        level.levelId = id;
        funnel.levels.push_back(level);
    }
    return funnel;
}

} // namespace skyqueue::analytics
