/*
 * Runs a command line through the shell with popen and gathers its output and exit status.
 * Standard output comes through the pipe; standard error either joins it there or goes to a
 * temporary file that is read and removed after the program ends.
 */
#include "tests/support/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pulley::testing {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

std::string Quoted(const std::string& text) {
    // Inside single quotes the shell has no escape for a single quote, so such text is refused.
    if (text.find('\'') != std::string::npos) {
        throw std::invalid_argument("cannot quote an argument holding a single quote: " + text);
    }
    return "'" + text + "'";
}

ProgramRun RunProgram(const std::string& program, const std::string& arguments, Streams streams) {
    // Standard error apart goes to a file beside the pipe that carries standard output.
    std::string errorFile;
    if (streams == Streams::Apart) {
        errorFile = (std::filesystem::temp_directory_path() / "program-run-XXXXXX").string();
        // mkstemp writes the chosen name over the X's in place. The shell opens the file again by
        // that name, so the descriptor is not kept.
        const int fd = mkstemp(errorFile.data());
        if (fd < 0) {
            throw std::runtime_error("cannot make a temporary file for standard error");
        }
        close(fd);
    }
    const std::string command = Quoted(program) + " " + arguments + " </dev/null " +
                                (errorFile.empty() ? "2>&1" : "2>" + Quoted(errorFile));
    ProgramRun run;
    // When popen fails, the code stays at its initial -1 and the output empty.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            run.out.append(buffer.data(), count);
        }
        const int status = pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (!errorFile.empty()) {
        // Read after pclose has waited for the command, so what it wrote is complete.
        run.err = ReadAll(errorFile);
        std::filesystem::remove(errorFile);
    }
    return run;
}

} // namespace pulley::testing
