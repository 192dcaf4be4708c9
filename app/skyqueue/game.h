// Runs the game: content, services and the first scene, driven by a backend.
#pragma once

#include "app/skyqueue/options.h"
#include "app/skyqueue/run_summary.h"
#include "engine/core/file_system.h"

#include <iosfwd>

namespace skyqueue {

/// Runs one game session and prints its summary to `out`: with --levels, one line per level as
/// it ends. Start-up errors (bad settings, bad content, a game that does not start) are printed
/// to `err` as one line each. Before it returns, the run steps frames until the events it
/// produced have been handed to the network (at most 10 s of game time). Returns the process exit
/// code (exit_codes.h); `summary`, when given, receives what the run did. `dataFiles` is the
/// file layer of the data folder (see GameSession).
int RunGame(const Options& options, std::ostream& out, std::ostream& err,
            RunSummary* summary = nullptr,
            pulley::FileSystem& dataFiles = pulley::DefaultFileSystem());

} // namespace skyqueue
