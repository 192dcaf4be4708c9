// Running another program from a test: its arguments passed as they are (no shell), its output
// and error streams captured, and a wall-time limit after which it is killed (with whatever it
// started), so a hung child fails its test instead of the whole run.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pulley::testing {

struct ChildResult {
    /// The exit status, or -1 when the program could not start, was killed by a signal or ran
    /// past its limit.
    int exitCode = -1;
    std::string output;
    std::string errors;
    bool timedOut = false;
};

struct ChildOptions {
    /// Added to (or replacing in) the test's own environment.
    std::vector<std::pair<std::string, std::string>> environment;
    double timeoutSeconds = 120.0;
};

/// Runs `arguments[0]` (looked up on PATH when it has no slash) with the rest as its arguments.
ChildResult RunChild(const std::vector<std::string>& arguments, const ChildOptions& options = {});

/// The full path of `program` on PATH, or "" when it is not there.
std::string FindOnPath(const std::string& program);

} // namespace pulley::testing
