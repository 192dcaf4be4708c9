// Runs the game: content, services and the first scene, driven by a backend.
#pragma once

#include "app/skyqueue/options.h"

#include <iosfwd>

namespace skyqueue {

/// Runs one game session and prints its summary to `out`; returns the process exit code.
/// Start-up errors (bad settings, bad content) are printed to `err` as one line each.
int RunGame(const Options& options, std::ostream& out, std::ostream& err);

} // namespace skyqueue
