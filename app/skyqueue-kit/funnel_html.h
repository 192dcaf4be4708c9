// The level funnel as one self-contained HTML page: the table, and inline SVG charts of the
// players per level (bars, the players who stopped there on top), the first-attempt win rate
// and the median and 90th percentile level time per level (lines). No script, no outside file:
// the page's own policy forbids every fetch, so it opens the same offline.
//
// Marks carry classes the tests count: in svg.funnel-chart one rect.bar per level, in
// svg.win-rate-chart and svg.time-chart one circle.point per level that has the figure.
#pragma once

#include "tools/analytics/funnel.h"

#include <string>
#include <string_view>

namespace skyqueue::kit {

/// The page; `source` (the database's name) is shown in its heading.
std::string FunnelHtml(const analytics::Funnel& funnel, std::string_view source);

/// Text with &, <, >, " and ' written as character references.
std::string EscapeHtml(std::string_view text);

} // namespace skyqueue::kit
