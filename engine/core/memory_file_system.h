// MemoryFileSystem: an in-memory FileSystem for tests, faithful to POSIX durability.
//
// Each file keeps its current bytes and its durable bytes (as of its last Sync); each folder keeps
// its current entries and its durable entries (as of its last SyncDirectory). Creation, Rename,
// Exchange and Remove change current entries only. SimulateCrash reverts everything to its durable
// state, as a power cut would, so tests can prove that a save survives (or cleanly loses) a crash
// at any point.
//
// Paths must be absolute ("/" always exists); they are normalised lexically ("/a/./b/" is "/a/b").
// Every call counts as one operation, including failed ones and stream calls (Write, Sync, Close,
// Read); the implicit close of a destroyed stream does not count and never fails. An operation
// that fails, by injection or for a real reason, has no effect: a failing Write writes nothing.
// Thread-safe; streams stay usable after the MemoryFileSystem object itself is destroyed.
#pragma once

#include "engine/core/file_system.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pulley {

namespace detail {
struct MemoryFileSystemState;
} // namespace detail

class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    bool Exists(const std::filesystem::path& path) override;
    bool IsDirectory(const std::filesystem::path& path) override;
    std::string ReadFile(const std::filesystem::path& path) override;
    std::unique_ptr<WriteStream> OpenForWrite(const std::filesystem::path& path) override;
    std::unique_ptr<WriteStream> OpenForRewrite(const std::filesystem::path& path) override;
    std::unique_ptr<ReadStream> OpenForRead(const std::filesystem::path& path) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void Exchange(const std::filesystem::path& a, const std::filesystem::path& b) override;
    bool Remove(const std::filesystem::path& path) override;
    void CreateDirectories(const std::filesystem::path& path) override;
    void SyncDirectory(const std::filesystem::path& path) override;
    std::vector<std::filesystem::path> List(const std::filesystem::path& path) override;

    /// Reverts every folder to its durable entries and every file to its durable bytes. Streams
    /// opened before the crash belong to the dead process: using them is a std::logic_error.
    void SimulateCrash();

    /// Makes the n-th operation from now fail with FileError (`errorNumber`, by default EIO,
    /// "Input/output error"); 1 is the next operation. Replaces an earlier pending failure.
    /// Throws std::invalid_argument when n is 0.
    void FailOperation(std::size_t n, int errorNumber = EIO);
    /// Drops a pending FailOperation.
    void CancelFailure();
    /// Operations counted since construction.
    std::size_t OperationCount() const;

    /// While set, opening the file at `path` for writing, renaming it or over it, exchanging it and
    /// removing it fail with "Permission denied"; for a folder, so do creating, renaming,
    /// exchanging and removing entries in it. The mark belongs to the path and may be set before
    /// anything exists there.
    void SetReadOnly(const std::filesystem::path& path, bool readOnly);
    /// While set, every Write of at least one byte fails with "No space left on device".
    void SetFull(bool full);

    /// The bytes of the file at `path` that would survive a crash now, or nullopt when its entry
    /// (or that of a folder on the way) would not. For assertions in tests.
    std::optional<std::string> DurableContent(const std::filesystem::path& path) const;

private:
    std::unique_ptr<WriteStream> Open(const std::filesystem::path& path, bool truncate);

    std::shared_ptr<detail::MemoryFileSystemState> _state;
};

} // namespace pulley
