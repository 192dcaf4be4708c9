/*
 * Turns the numbers of a funnel into text once, so that the console table and the HTML table share
 * labels, rounding and level numbering. MakeFunnelTable builds one row per level in the funnel's
 * order, using ShownLevel for the number and Figure for values that may be absent.
 */
#include "app/skyqueue-kit/funnel_table.h"

#include <fmt/format.h>

namespace skyqueue::kit {

namespace {

// The format arrives as a parameter and cannot be checked at compile time, hence fmt::runtime; it
// must suit a double, or fmt throws when the cell is made.
std::string Figure(const std::optional<double>& value, const char* format) {
    return value ? fmt::format(fmt::runtime(format), *value) : "-";
}

} // namespace

std::int64_t ShownLevel(const analytics::LevelFunnel& level) {
    return level.levelId + 1;
}

FunnelTable MakeFunnelTable(const analytics::Funnel& funnel) {
    FunnelTable table;
    table.labels = {"level",
                    "players",
                    "starts",
                    "wins",
                    "losses",
                    "retries per player",
                    "first-attempt win rate",
                    "median time (s)",
                    "p90 time (s)",
                    "drop-off"};
    for (const analytics::LevelFunnel& level : funnel.levels) {
        std::optional<double> percent;
        if (level.firstAttemptWinRate) {
            percent = *level.firstAttemptWinRate * 100.0;
        }
        // Cells are matched to labels by position alone, so a column must be added, moved or
        // removed in both lists. A win rate of 0.625 reads 62.5%.
        table.rows.push_back({
            std::to_string(ShownLevel(level)),
            std::to_string(level.players),
            std::to_string(level.starts),
            std::to_string(level.wins),
            std::to_string(level.losses),
            fmt::format("{:.2f}", level.retriesPerPlayer),
            Figure(percent, "{:.1f}%"),
            Figure(level.medianLevelSeconds, "{:.1f}"),
            Figure(level.p90LevelSeconds, "{:.1f}"),
            std::to_string(level.dropOff),
        });
    }
    return table;
}

std::string FunnelTotals(const analytics::Funnel& funnel) {
    return fmt::format("players {}, sessions {} ({:.2f} per player), pings {} ({:.2f} per player)",
                       funnel.players, funnel.sessions, funnel.SessionsPerPlayer(), funnel.pings,
                       funnel.PingsPerPlayer());
}

} // namespace skyqueue::kit
