// skyqueue-kit: tools for the people who test the game.
//
//   skyqueue-kit save list   --data-dir D --store NAME        one line per entry: key, kind, value
//   skyqueue-kit save get    --data-dir D --store NAME KEY    kind and value
//   skyqueue-kit save set    --data-dir D --store NAME KEY (--int V | --float V | --bool V |
//                                                           --string V)
//   skyqueue-kit save remove --data-dir D --store NAME KEY
//   skyqueue-kit events dump FILE                            the stored events as the JSON body
//                                                           the game would post (one line)
//   skyqueue-kit events write --from BODY.json FILE          an event file from such a body
//                                                           (strings, integers, booleans, null)
//   skyqueue-kit iid show FILE                               the identifier held in the file
//   skyqueue-kit iid get --data-dir D                        what the game does: read or create
//   skyqueue-kit funnel --db FILE [--html PAGE]             the level funnel of a collector
//                                                           database (funnel_commands.h), and a
//                                                           page of its charts
//
// Kinds are int, float, bool, string and null. Keys and strings are printed as they are, except
// that backslashes and control characters are escaped as in the save file (\\, \t, \n, \u001f),
// so every entry stays on one line. "save set" stores values as the game's counters do (32-bit
// integers, 32-bit floats) and writes the file as the game does.
//
// Exit codes: 0 done, 1 an error (a store with no file for list/get/remove, a missing key, a bad
// value, a damaged file, a file that is not a collector database: one line on the error stream,
// "skyqueue-kit: ..."), 2 a usage error.
// A damaged save file is reported and left where it is.
#pragma once

#include "engine/core/file_system.h"

#include <iosfwd>

namespace skyqueue::kit {

/// Runs one command; argv[0] is the program name. Output goes to `out`, errors and the game's own
/// warning and error log lines to `err`.
int RunKit(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           pulley::FileSystem& fileSystem);

} // namespace skyqueue::kit
