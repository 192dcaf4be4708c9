#include "tools/analytics/funnel.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace skyqueue::analytics {

namespace {

// Every figure per level comes from one pass over each player's level events in the order they
// happened, which the events_by_player index holds (docs/analytics.md gives the same figures as
// window-function SQL for a column store). Two level events of one player in the same
// millisecond do not happen in play; the index orders them by type.
constexpr std::string_view kLevelEvents = R"sql(
SELECT installation_id, level_id, event_type = 'end_level', win, level_time
FROM events
WHERE event_type IN ('start_level', 'end_level') AND level_id IS NOT NULL
ORDER BY installation_id, local_ts_millis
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

    struct Level {
        LevelFunnel figures;
        std::int64_t firstAttempts = 0;
        std::int64_t firstWins = 0;
        std::vector<double> times;
    };
    std::map<std::int64_t, Level> levels;
    // The player being read: the levels it started and ended so far, and its last level.
    std::string player;
    std::vector<std::int64_t> started;
    std::vector<std::int64_t> ended;
    std::optional<std::int64_t> lastLevel;
    const auto firstTime = [](std::vector<std::int64_t>& seen, std::int64_t level) {
        if (std::find(seen.begin(), seen.end(), level) != seen.end()) {
            return false;
        }
        seen.push_back(level);
        return true;
    };
    const auto playerDone = [&] {
        if (lastLevel) {
            ++levels[*lastLevel].figures.dropOff;
        }
        started.clear();
        ended.clear();
        lastLevel.reset();
    };
    for (Statement rows = database.Prepare(kLevelEvents); rows.Step();) {
        if (std::string id = rows.Text(0); id != player || !lastLevel) {
            playerDone();
            player = std::move(id);
        }
        const std::int64_t id = rows.Int(1);
        Level& level = levels[id];
        lastLevel = id;
        if (rows.Int(2) == 0) { // a start
            ++level.figures.starts;
            level.figures.players += firstTime(started, id) ? 1 : 0;
            continue;
        }
        const std::optional<bool> win =
            rows.IsNull(3) ? std::nullopt : std::optional<bool>(rows.Int(3) != 0);
        if (win) {
            ++(*win ? level.figures.wins : level.figures.losses);
        }
        if (!rows.IsNull(4)) {
            level.times.push_back(rows.Real(4));
        }
        if (firstTime(ended, id)) {
            ++level.firstAttempts;
            level.firstWins += win.value_or(false) ? 1 : 0;
        }
    }
    playerDone();

    for (auto& [id, level] : levels) {
        LevelFunnel& figures = level.figures;
        figures.levelId = id;
        figures.retriesPerPlayer = PerPlayer(figures.starts - figures.players, figures.players);
        if (level.firstAttempts > 0) {
            figures.firstAttemptWinRate = PerPlayer(level.firstWins, level.firstAttempts);
        }
        std::sort(level.times.begin(), level.times.end());
        figures.medianLevelSeconds = Quantile(level.times, 0.5);
        figures.p90LevelSeconds = Quantile(level.times, 0.9);
        funnel.levels.push_back(figures);
    }
    if (Statement totals = database.Prepare(kTotals); totals.Step()) {
        funnel.players = totals.Int(0);
        funnel.sessions = totals.Int(1);
    }
    if (Statement pings = database.Prepare(kPings); pings.Step()) {
        funnel.pings = pings.Int(0);
    }
    return funnel;
}

} // namespace skyqueue::analytics
