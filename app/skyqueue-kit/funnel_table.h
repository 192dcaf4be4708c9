// The funnel's figures as text cells, shared by the printed table and the page's table.
#pragma once

#include "tools/analytics/funnel.h"

#include <string>
#include <vector>

namespace skyqueue::kit {

struct FunnelTable {
    /// Plain column names: "level", "players", "starts", "wins", ...
    std::vector<std::string> labels;
    /// One row per level, one cell per label; "-" where there is no figure.
    std::vector<std::vector<std::string>> rows;
};

FunnelTable MakeFunnelTable(const analytics::Funnel& funnel);

/// "players 50, sessions 61 (1.22 per player), pings 930 (18.60 per player)".
std::string FunnelTotals(const analytics::Funnel& funnel);

/// The level as the screen shows it: the events' levelId plus one.
std::int64_t ShownLevel(const analytics::LevelFunnel& level);

} // namespace skyqueue::kit
