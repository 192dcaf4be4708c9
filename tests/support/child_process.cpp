/*
 * Runs a program as a child process, gathers what it writes to its two streams and reports how it
 * ended. RunChild prepares the environment and the argument arrays, spawns the child on two pipes,
 * then loops over a deadline check, a waitpid that does not block and a poll of both pipes. The
 * parent has to close its write ends after the spawn, or the streams would never end. FindOnPath
 * is a separate lookup, as RunChild leaves its own search to posix_spawnp.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

extern char** environ;

namespace pulley::testing {

namespace {

// The map holds one value for each name, so an option replaces an inherited variable instead of
// adding a second entry.
std::vector<std::string> Environment(const ChildOptions& options) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Only the first equals sign splits, so "A=b=c" gives the name A and the value "b=c". An
        // entry without one is left out.
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : options.environment) {
        variables[name] = value;
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : variables) {
        out.push_back(name + "=" + value);
    }
    return out;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn has returned. The closing null marks the end of the array for exec.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

/// Both ends of a pipe, closed when it goes.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() {
        // Close-on-exec keeps the original descriptors out of the new program; the copies dup2
        // makes do not carry the flag and stay open. After a failure both ends are -1, which
        // RunChild tests for and the destructor skips.
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            ends[0] = ends[1] = -1;
        }
    }
    ~Pipe() {
        CloseWriteEnd();
        if (ends[0] >= 0) {
            ::close(ends[0]);
        }
    }
    void CloseWriteEnd() {
        if (ends[1] >= 0) {
            ::close(ends[1]);
            // Lets the destructor call this again without closing a descriptor number that may
            // since have been reused.
            ends[1] = -1;
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

} // namespace

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // Turns "not found" into the end of the text, so the last folder needs no case of its own.
        // For "/usr/bin:/bin" the ends are 8 and 13, and the next start, 14, stops the loop.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return "";
}

ChildResult RunChild(const std::vector<std::string>& arguments, const ChildOptions& options) {
    ChildResult result;
    Pipe out;
    Pipe err;
    // Returns the default result, with an exit code of -1 and no error text.
    if (arguments.empty() || out.ends[0] < 0 || err.ends[0] < 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Its own process group, so a timeout ends the program and whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = Environment(options);
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environmentTexts);
    pid_t child = -1;
    const int spawned =
        ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While the parent held a write end, read could not report the end of the stream even after
    // the child had closed its own.
    out.CloseWriteEnd();
    err.CloseWriteEnd();
    if (spawned != 0) {
        result.errors = "cannot start " + arguments[0];
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(options.timeoutSeconds));
    std::array<pollfd, 2> streams{pollfd{out.ends[0], POLLIN, 0}, pollfd{err.ends[0], POLLIN, 0}};
    std::array<std::string*, 2> texts{&result.output, &result.errors};
    std::array<char, 4096> buffer{};
    int status = 0;
    for (bool exited = false; !exited;) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Process group 0 above gave the child a group numbered by its own pid, so the
            // negative pid signals that whole group. The waitpid that follows blocks until the
            // child is reaped, leaving no zombie.
            result.timedOut = true;
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        // With WNOHANG the call returns 0 while the child runs, so this turns true only once the
        // child is reaped and status is filled in.
        exited = ::waitpid(child, &status, WNOHANG) == child;
        // Once the program has ended, take what is left without waiting: a helper it started
        // may still hold a stream open.
        const bool open = streams[0].fd >= 0 || streams[1].fd >= 0;
        if (!open) {
            // Both streams have ended, so there is nothing to poll; the pause keeps the wait for
            // the exit from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // While the child runs, 100 ms without data leads back to the deadline and exit checks.
        // After the exit the wait is 0, so only what is already in the pipes is taken.
        while (::poll(streams.data(), streams.size(), exited ? 0 : 100) > 0) {
            for (std::size_t i = 0; i < streams.size(); ++i) {
                // Any event counts, not just readable data: a hang-up may arrive alone, and the
                // read below then returns 0 and retires the stream.
                if (streams[i].fd < 0 || streams[i].revents == 0) {
                    continue;
                }
                const ssize_t count = ::read(streams[i].fd, buffer.data(), buffer.size());
                if (count <= 0) {
                    streams[i].fd = -1; // ended; poll skips negative descriptors
                } else {
                    texts[i]->append(buffer.data(), static_cast<std::size_t>(count));
                }
            }
        }
    }
    // An exit with status 3 gives 3; a death by signal is not a normal exit, so it gives -1, as a
    // timeout does.
    result.exitCode = !result.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace pulley::testing
