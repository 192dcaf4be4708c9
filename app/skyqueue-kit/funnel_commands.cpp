/*
 * Reads a level funnel from a collector database, prints it as an aligned text table and, when a
 * page path is given, writes the same figures as an HTML page. The read finishes before the first
 * output, so a database error leaves the output stream untouched. Database and file errors are
 * rethrown as KitError, the type RunKit turns into exit code 1.
 */
#include "app/skyqueue-kit/funnel_commands.h"

#include "app/skyqueue-kit/funnel_html.h"
#include "app/skyqueue-kit/funnel_table.h"
#include "app/skyqueue-kit/kit_error.h"
#include "engine/core/files.h"
#include "tools/analytics/collector_database.h"

#include <algorithm>
#include <ostream>

namespace skyqueue::kit {

void PrintFunnel(const analytics::Funnel& funnel, std::ostream& out) {
    const FunnelTable table = MakeFunnelTable(funnel);
    // One slot per label, so a row must not have more cells than there are labels.
    std::vector<std::size_t> widths;
    for (const std::string& label : table.labels) {
        widths.push_back(label.size());
    }
    for (const auto& row : table.rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    // Right-aligns the cells: under the 7-character label "players" the cell 50 gets five spaces
    // of padding. Each width is the largest size in its column, so the unsigned subtraction cannot
    // wrap.
    const auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            out << (column == 0 ? "" : "  ")
                << std::string(widths[column] - cells[column].size(), ' ') << cells[column];
        }
        out << '\n';
    };
    out << FunnelTotals(funnel) << '\n';
    line(table.labels);
    for (const auto& row : table.rows) {
        line(row);
    }
}

void RunFunnel(pulley::FileSystem& fileSystem, const std::filesystem::path& database,
               const std::optional<std::filesystem::path>& html, std::ostream& out) {
    analytics::Funnel funnel;
    try {
        analytics::Database db = analytics::OpenCollectorDatabaseForReading(database);
        funnel = analytics::ReadFunnel(db);
    } catch (const analytics::SqliteError& error) {
        throw KitError(error.what());
    }
    PrintFunnel(funnel, out);
    if (html) {
        try {
            pulley::ReplaceFileAtomically(fileSystem, *html,
                                          FunnelHtml(funnel, database.filename().string()));
        } catch (const pulley::FileError& error) {
            throw KitError(error.what());
        }
    }
}

} // namespace skyqueue::kit
