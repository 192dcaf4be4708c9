// A small tmpfs for a test: a real file system that runs out of space or refuses every write,
// where root's permissions (CI runs the tests as root) would stop nothing.
//
// The tmpfs lives in a child process with a mount namespace of its own, so no other process sees
// it and it cannot outlive the child, however the child ends (a failed check, an exception, a
// sanitizer's abort). Where mounting is refused (no right to mount), the run says why and the
// test should skip.
//
//   const auto run = RunOnPrivateTmpfs(256 * 1024, [](Tmpfs& disk) {
//       disk.Fill();
//       return ...;  // what the parent checks, as text
//   });
//   if (!run.refusal.empty()) GTEST_SKIP() << run.refusal;
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace pulley::testing {

/// The mounted tmpfs, as the child's body sees it.
class Tmpfs {
public:
    explicit Tmpfs(std::filesystem::path path)
        : _path(std::move(path)) {}

    const std::filesystem::path& Path() const { return _path; }
    /// Writes a filler file until no byte is left. Returns the bytes written.
    std::size_t Fill();
    /// Remounts it read-only: every creation, write, rename and removal fails (EROFS).
    void MakeReadOnly();
    /// Bytes still free for writing.
    std::size_t FreeBytes() const;

private:
    std::filesystem::path _path;
};

struct PrivateTmpfsRun {
    /// Why no tmpfs could be mounted; empty when it was.
    std::string refusal;
    /// The body returned, in a child that then ended normally.
    bool completed = false;
    /// What the body returned; or, when it did not complete, what went wrong in the child.
    std::string report;
};

/// Runs `body` in a child process on a tmpfs of `sizeBytes` mounted on a folder of its own under
/// the system's temporary folder; waits for the child and removes the folder. Call it while the
/// test runs no other thread (start servers inside `body`): a child forked while another thread
/// holds a lock, the allocator's say, hangs on it. Throws std::logic_error when another thread
/// runs, std::runtime_error when the child cannot be started.
PrivateTmpfsRun RunOnPrivateTmpfs(std::size_t sizeBytes,
                                  const std::function<std::string(Tmpfs&)>& body);

} // namespace pulley::testing
