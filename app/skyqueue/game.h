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
/// code (0; 2 to 4 start-up, see StartError; 5 screenshot not written; 6 the game did not start;
/// 7 a level did not end; 8 report not written; 9 the screenshot's moment did not come);
/// `summary`, when given, receives what the run did. `dataFiles` is the file layer of the data
/// folder (see GameSession).
int RunGame(const Options& options, std::ostream& out, std::ostream& err,
            RunSummary* summary = nullptr,
            pulley::FileSystem& dataFiles = pulley::DefaultFileSystem());

} // namespace skyqueue
