// Runs a real program of this build (skyqueue, skyqueue-kit) the way a person would, for the
// tests of what the process itself does: its exit status and what it prints.
#pragma once

#include <string>

namespace pulley::testing {

struct ProgramRun {
    /// The exit status; -1 when the program did not exit normally (a signal, an abort).
    int code = -1;
    std::string out;
    std::string err;
};

/// How the two output streams are collected.
enum class Streams {
    Apart,    ///< standard output in `out`, standard error in `err`
    Together, ///< both in `out`, in the order written, as a terminal shows them
};

/// Runs `program` with `arguments` (a shell command line: quote each argument, see Quoted),
/// standard input empty, and collects its output.
ProgramRun RunProgram(const std::string& program, const std::string& arguments,
                      Streams streams = Streams::Apart);

/// `text` single-quoted for the shell.
std::string Quoted(const std::string& text);

} // namespace pulley::testing
