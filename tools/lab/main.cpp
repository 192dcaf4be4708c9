// skyqueue-lab: the balance lab's table from its runs (tools/balance plays them, then calls it).
#include "engine/core/file_system.h"
#include "engine/core/files.h"
#include "tools/lab/balance_runs.h"
#include "tools/lab/balance_table.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <iostream>

// Turns a folder of finished runs into rows, one per level and skill, and writes them as the
// Markdown table and, when asked, as chart data. An exception on the way becomes one line on
// stderr and exit code 1, so the count on stdout appears only after the requested files were
// written.
int main(int argc, char** argv) {
    std::string runs;
    std::string markdown;
    std::string chartData;
    CLI::App app{"Tabulates the balance lab's runs: one game report per level, seed and skill, in "
                 "RUNS/skill-S/*.json."};
    app.add_option("runs", runs, "Folder of the runs")->required();
    app.add_option("--markdown", markdown, "Writes the table here (balance.md)")->required();
    app.add_option("--chart-data", chartData, "Writes the chart's data for gnuplot here");
    CLI11_PARSE(app, argc, argv);

    try {
        pulley::FileSystem& files = pulley::DefaultFileSystem();
        const auto attempts = skyqueue::lab::ReadRuns(files, runs);
        const auto rows = skyqueue::lab::Tabulate(attempts);
        // The two outputs are replaced one after the other, not together: if writing the chart
        // data throws, the new table already stands.
        pulley::ReplaceFileAtomically(files, markdown, skyqueue::lab::BalanceMarkdown(rows));
        if (!chartData.empty()) {
            pulley::ReplaceFileAtomically(files, chartData, skyqueue::lab::ChartData(rows));
        }
        std::cout << fmt::format("{} attempts, {} levels and skills: {}\n", attempts.size(),
                                 rows.size(), markdown);
    } catch (const std::exception& e) {
        std::cerr << "skyqueue-lab: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
