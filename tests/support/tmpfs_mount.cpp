/*
 * Runs a test body in a forked child that mounts a tmpfs in its own mount namespace, so the parent
 * never sees the mount. The child sends one tagged answer through a pipe; the parent reads it to
 * the end, reaps the child, removes the mount point and turns tag and exit status into the result.
 * The body works on the child's copy of memory, so its returned string is what reaches the test,
 * not changes to captured variables.
 */
#include "tests/support/tmpfs_mount.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace pulley::testing {

namespace {

// Reads errno, so it has to be called straight after the call that failed.
std::string Failure(const std::string& what, const std::filesystem::path& path) {
    return what + " '" + path.string() + "': " + std::strerror(errno);
}

// The child's answer on the pipe: one tag byte, then the text.
constexpr char kRefused = 'R';
// The body returned; its report follows and may be empty.
constexpr char kCompleted = 'C';
// An exception ended the run; its message follows.
constexpr char kFailed = 'F';

// Gives up quietly on an error, since the child has no other way to report; the parent then judges
// by what did arrive.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        done += static_cast<std::size_t>(count);
    }
}

// Ends when every write end of the pipe is closed, which is why the parent closes its own copy
// before calling this.
std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

// Runs in the child; never returns.
[[noreturn]] void Child(int answer, pid_t parent, const std::filesystem::path& point,
                        std::size_t sizeBytes, const std::function<std::string(Tmpfs&)>& body) {
    // A test that is stopped (its time-out) takes the child with it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
        ::_exit(1);
    }
    // A namespace of its own, whose mounts do not propagate back: the tmpfs goes with the child.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // The exit status is 0 even here: the parent accepts a refusal only from a child that
        // exited normally with 0.
        WriteAll(answer, kRefused + Failure("a mount namespace of its own for", point));
        ::_exit(0);
    }
    const std::string data = "size=" + std::to_string(sizeBytes) + ",mode=0755";
    if (::mount("tmpfs", point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, data.c_str()) != 0) {
        WriteAll(answer, kRefused + Failure("mount(2) of a tmpfs on", point));
        ::_exit(0);
    }
    try {
        Tmpfs disk(point);
        WriteAll(answer, kCompleted + body(disk));
    } catch (const std::exception& error) {
        WriteAll(answer, kFailed + std::string(error.what()));
    }
    // No exit handlers: the parent's (the test framework's, the sanitizers') are not ours to run.
    ::_exit(0);
}

// The threads of this process, from /proc; 0 when it cannot be told.
std::size_t ThreadCount() {
    std::size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    // A partial count is thrown away, and the caller refuses to fork on 0 just as it does on 2 or
    // more.
    return error ? 0 : count;
}

} // namespace

std::size_t Tmpfs::Fill() {
    const std::filesystem::path filler = _path / "filler";
    // Truncating means a second call starts the filler file afresh.
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error(Failure("cannot create", filler));
    }
    const std::vector<char> chunk(4096, 'f');
    std::size_t written = 0;
    for (;;) {
        const ssize_t count = ::write(fd, chunk.data(), chunk.size());
        if (count <= 0) {
            break; // ENOSPC: full
        }
        // A write near the limit may take less than a full chunk, so the bytes really taken are
        // added up.
        written += static_cast<std::size_t>(count);
    }
    ::close(fd);
    return written;
}

void Tmpfs::MakeReadOnly() {
    // A remount sets the flags anew, so nosuid and nodev are repeated to keep them.
    if (::mount(nullptr, _path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                nullptr) != 0) {
        throw std::runtime_error(Failure("cannot remount read-only", _path));
    }
}

std::size_t Tmpfs::FreeBytes() const {
    struct statvfs info {};
    if (::statvfs(_path.c_str(), &info) != 0) {
        throw std::runtime_error(Failure("cannot statvfs", _path));
    }
    // f_bavail counts units of f_frsize: 256 units of 4096 bytes are 1048576 bytes.
    return static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
}

PrivateTmpfsRun RunOnPrivateTmpfs(std::size_t sizeBytes,
                                  const std::function<std::string(Tmpfs&)>& body) {
    if (ThreadCount() != 1) {
        throw std::logic_error("RunOnPrivateTmpfs: the test runs other threads, so a forked "
                               "child could hang on a lock one of them holds");
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skyqueue-tmpfs-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the path is taken from it afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(Failure("cannot make a mount point", pattern));
    }
    const std::filesystem::path point = pattern;
    int pipeEnds[2];
    // Close-on-exec keeps a program started by the body from holding the write end open, which
    // would leave the parent reading after the child has gone.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ::rmdir(point.c_str());
        throw std::runtime_error(Failure("cannot make a pipe for", point));
    }
    // Taken before the fork so the child can tell whether its parent died before the death signal
    // was armed.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        Child(pipeEnds[1], parent, point, sizeBytes, body);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::rmdir(point.c_str());
        throw std::runtime_error(Failure("cannot start a child for", point));
    }
    // Read before waiting: an answer larger than the pipe holds would block the child in write
    // while the parent waited for it to exit.
    const std::string answer = ReadAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::rmdir(point.c_str()); // an empty folder here: the mount was the child's only

    PrivateTmpfsRun run;
    // Refusals and reports count only with a clean exit; a failure message is kept whatever the
    // status.
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (exited && !answer.empty() && answer[0] == kRefused) {
        run.refusal = answer.substr(1);
    } else if (exited && !answer.empty() && answer[0] == kCompleted) {
        run.completed = true;
        run.report = answer.substr(1);
    } else if (!answer.empty() && answer[0] == kFailed) {
        run.report = "the child failed: " + answer.substr(1);
    } else {
        // A body that crashes ends up here, for example as "signal 11", and so does the child's
        // early exit with status 1.
        run.report = "the child ended without an answer (" +
                     (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                          : "status " + std::to_string(WEXITSTATUS(status))) +
                     ")";
    }
    return run;
}

} // namespace pulley::testing
