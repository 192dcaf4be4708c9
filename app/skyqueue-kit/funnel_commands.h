// The "funnel" command of skyqueue-kit (see kit.h): the level funnel of a collector database
// (tools/analytics/funnel.h) as a table, and optionally as a page of charts.
#pragma once

#include "engine/core/file_system.h"
#include "tools/analytics/funnel.h"

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace skyqueue::kit {

/// The funnel as text: a line of totals, then one row per level under plainly named columns
/// ("level" as the screen shows it: the events' levelId plus one). Missing figures read "-".
void PrintFunnel(const analytics::Funnel& funnel, std::ostream& out);

/// Prints the funnel of the collector database `database`, and writes the page to `html`
/// (atomically) when given. Throws KitError when the database cannot be read or the page cannot
/// be written.
void RunFunnel(pulley::FileSystem& fileSystem, const std::filesystem::path& database,
               const std::optional<std::filesystem::path>& html, std::ostream& out);

} // namespace skyqueue::kit
