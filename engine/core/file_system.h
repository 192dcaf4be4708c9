// FileSystem: the one door through which the program touches files.
//
// Everything that reads or writes a file takes a FileSystem&, so tests can swap the real one for
// a MemoryFileSystem that fails chosen operations and forgets unsynced data on a simulated crash.
// Durability follows POSIX: written bytes survive a power cut only after WriteStream::Sync, and a
// creation, rename or removal only after SyncDirectory of the folder that holds the entry.
#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace pulley {

/// A failed file operation: "cannot <operation> '<path>'[ to '<target>']: <reason>", where the
/// reason is the text of the errno value (for example "Permission denied").
class FileError : public std::runtime_error {
public:
    FileError(std::string operation, std::filesystem::path path, int errorNumber);
    /// For operations on two paths (rename).
    FileError(std::string operation, std::filesystem::path path, std::filesystem::path target,
              int errorNumber);

    /// "read", "write", "truncate", "sync", "close", "rename", "exchange", "remove", "stat",
    /// "list", "create folder", "sync folder".
    const std::string& Operation() const { return _operation; }
    const std::filesystem::path& Path() const { return _path; }
    /// The second path of a two-path operation; empty otherwise.
    const std::filesystem::path& Target() const { return _target; }
    /// The errno value, in the generic category (compare with std::errc).
    std::error_code Code() const { return {_errorNumber, std::generic_category()}; }
    std::string Reason() const { return Code().message(); }
    /// True when the path (or a folder on the way to it) does not exist.
    bool IsNotFound() const { return _errorNumber == ENOENT || _errorNumber == ENOTDIR; }

private:
    std::string _operation;
    std::filesystem::path _path;
    std::filesystem::path _target;
    int _errorNumber;
};

/// A file open for reading, at a position that starts at 0.
class ReadStream {
public:
    virtual ~ReadStream() = default;
    /// Reads up to `size` bytes into `buffer`; returns how many, 0 at the end of the file.
    /// Throws FileError.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

/// A file open for writing. Throws FileError on failure; after a failed Write the file's content
/// is unknown (the real file system may have written a prefix) and should be discarded.
class WriteStream {
public:
    /// Closes the file if still open, ignoring errors (call Close to see them).
    virtual ~WriteStream() = default;
    /// Appends all of `bytes`.
    virtual void Write(std::string_view bytes) = 0;
    /// Cuts the file at the end of the bytes written so far, dropping what a rewrite left of the
    /// old content (ftruncate).
    virtual void Truncate() = 0;
    /// Makes the bytes written so far durable (fsync).
    virtual void Sync() = 0;
    /// Releases the file; Write, Sync and Close afterwards are misuse (std::logic_error).
    virtual void Close() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    /// True when something (file or folder) exists at `path`. Throws FileError when the check
    /// itself fails (for example a folder on the way that cannot be searched).
    virtual bool Exists(const std::filesystem::path& path) = 0;
    /// True when `path` is an existing folder.
    virtual bool IsDirectory(const std::filesystem::path& path) = 0;
    /// The whole file. Throws FileError when it is missing (IsNotFound), a folder or unreadable.
    virtual std::string ReadFile(const std::filesystem::path& path) = 0;
    /// Creates the file, or truncates an existing one; its folder must exist.
    virtual std::unique_ptr<WriteStream> OpenForWrite(const std::filesystem::path& path) = 0;
    /// Opens the file for writing from its start without truncating it, creating it when missing
    /// (its folder must exist): the writes go over its old bytes in place, and
    /// WriteStream::Truncate drops what is left of them. Cheaper than a new file when the old one's
    /// blocks are reused.
    virtual std::unique_ptr<WriteStream> OpenForRewrite(const std::filesystem::path& path) = 0;
    virtual std::unique_ptr<ReadStream> OpenForRead(const std::filesystem::path& path) = 0;
    /// Moves `from` to `to`, atomically replacing a file at `to` (POSIX rename).
    virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    /// Atomically swaps the files at `a` and `b`: each name then holds the other's file, and
    /// nothing is freed. Both must be regular files known by that one name (no folder, symbolic
    /// link or second hard link), else FileError EINVAL, which is also the error of a file system
    /// that cannot swap; a missing one is ENOENT. Durable, like a rename, once the folder is
    /// synced.
    virtual void Exchange(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
    /// Removes a file or an empty folder. Returns false, without error, when nothing is there.
    virtual bool Remove(const std::filesystem::path& path) = 0;
    /// Creates the folder and any missing parents; no error when it already exists as a folder.
    virtual void CreateDirectories(const std::filesystem::path& path) = 0;
    /// Makes the entries of folder `path` durable (creations, renames and removals in it).
    virtual void SyncDirectory(const std::filesystem::path& path) = 0;
    /// The entries of folder `path` as `path / name`, sorted by name, without "." and "..".
    virtual std::vector<std::filesystem::path> List(const std::filesystem::path& path) = 0;
};

/// The operating system's file system, through POSIX calls. Stateless and thread-safe.
class RealFileSystem final : public FileSystem {
public:
    bool Exists(const std::filesystem::path& path) override;
    bool IsDirectory(const std::filesystem::path& path) override;
    std::string ReadFile(const std::filesystem::path& path) override;
    std::unique_ptr<WriteStream> OpenForWrite(const std::filesystem::path& path) override;
    std::unique_ptr<WriteStream> OpenForRewrite(const std::filesystem::path& path) override;
    std::unique_ptr<ReadStream> OpenForRead(const std::filesystem::path& path) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    /// renameat2 with RENAME_EXCHANGE (Linux 3.15 and later, on ext4, XFS, Btrfs, F2FS, tmpfs).
    void Exchange(const std::filesystem::path& a, const std::filesystem::path& b) override;
    bool Remove(const std::filesystem::path& path) override;
    void CreateDirectories(const std::filesystem::path& path) override;
    void SyncDirectory(const std::filesystem::path& path) override;
    std::vector<std::filesystem::path> List(const std::filesystem::path& path) override;
};

/// The process's RealFileSystem.
FileSystem& DefaultFileSystem();

} // namespace pulley
