/*
 * Carries out the FileSystem operations with POSIX calls and turns a failed call's errno into a
 * FileError naming the operation and path. A call that signals can interrupt goes through
 * RetryOnInterrupt, and open descriptors live in a Descriptor, so a throw midway still closes
 * them. Opening a file hands its Descriptor to a stream object, which reads or writes from
 * position 0 and owns it from then on. Written bytes reach the disk for certain only after Sync on
 * the stream, and new or renamed entries after SyncDirectory on their folder.
 */
#include "engine/core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace pulley {

namespace {

std::string Describe(const std::string& operation, const std::filesystem::path& path,
                     const std::filesystem::path* target, int errorNumber) {
    const std::string reason = std::generic_category().message(errorNumber);
    if (target != nullptr) {
        return fmt::format("cannot {} '{}' to '{}': {}", operation, path.string(), target->string(),
                           reason);
    }
    return fmt::format("cannot {} '{}': {}", operation, path.string(), reason);
}

// Retries a call interrupted by a signal before it did anything.
template <class Call>
auto RetryOnInterrupt(Call call) {
    // errno stays as the failed call left it, and callers read it for their FileError, so nothing
    // that could change it may run in between.
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) {
            return result;
        }
    }
}

int OpenOrThrow(const std::filesystem::path& path, int flags, const char* operation) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec. The mode 0666 counts only
    // when the flags hold O_CREAT, and the process's umask then reduces it.
    const int fd = RetryOnInterrupt([&] { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); });
    if (fd < 0) {
        throw FileError(operation, path, errno);
    }
    return fd;
}

// Owns a descriptor so every early exit closes it.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // The source is left at -1, which its destructor skips, so one descriptor is never closed
    // twice.
    Descriptor(Descriptor&& other) noexcept
        : _fd(std::exchange(other._fd, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;

    int Get() const { return _fd; }
    /// Closes now; returns the errno of a failed close, 0 on success. The descriptor is released
    /// either way (Linux frees it even when close reports an error, so it must not be retried).
    int Close() {
        const int result = ::close(_fd);
        _fd = -1;
        return result == 0 ? 0 : errno;
    }
    bool IsOpen() const { return _fd >= 0; }

private:
    int _fd;
};

// One read may return fewer bytes than asked before the end of the file; only a count of 0 for a
// non-zero size means the end.
std::size_t ReadSome(int fd, char* buffer, std::size_t size, const std::filesystem::path& path) {
    const ssize_t count = RetryOnInterrupt([&] { return ::read(fd, buffer, size); });
    if (count < 0) {
        throw FileError("read", path, errno);
    }
    return static_cast<std::size_t>(count);
}

class RealReadStream final : public ReadStream {
public:
    RealReadStream(Descriptor fd, std::filesystem::path path)
        : _fd(std::move(fd))
        , _path(std::move(path)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        return ReadSome(_fd.Get(), buffer, size, _path);
    }

private:
    Descriptor _fd;
    std::filesystem::path _path;
};

class RealWriteStream final : public WriteStream {
public:
    RealWriteStream(Descriptor fd, std::filesystem::path path)
        : _fd(std::move(fd))
        , _path(std::move(path)) {}

    void Write(std::string_view bytes) override {
        RequireOpen("write");
        // write may accept only part of the bytes: if it takes 4 of 10, the next pass offers the
        // remaining 6. Empty input makes no system call.
        while (!bytes.empty()) {
            const ssize_t count =
                RetryOnInterrupt([&] { return ::write(_fd.Get(), bytes.data(), bytes.size()); });
            if (count < 0) {
                throw FileError("write", _path, errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(count));
            // Counted after each partial write, so the position stays right even when a later pass
            // throws.
            _written += static_cast<off_t>(count);
        }
    }

    void Truncate() override {
        RequireOpen("truncate");
        // Rewriting a 100-byte file with 60 bytes leaves 40 old ones at the end, and this cuts the
        // length to 60. With nothing written yet it empties the file.
        if (RetryOnInterrupt([&] { return ::ftruncate(_fd.Get(), _written); }) != 0) {
            throw FileError("truncate", _path, errno);
        }
    }

    void Sync() override {
        RequireOpen("sync");
        if (RetryOnInterrupt([&] { return ::fsync(_fd.Get()); }) != 0) {
            throw FileError("sync", _path, errno);
        }
    }

    void Close() override {
        RequireOpen("close");
        // The stream counts as closed even when this throws, so a second Close ends in
        // std::logic_error.
        if (const int error = _fd.Close(); error != 0) {
            throw FileError("close", _path, error);
        }
    }

private:
    void RequireOpen(const char* operation) const {
        if (!_fd.IsOpen()) {
            throw std::logic_error(fmt::format("cannot {} '{}': the file is already closed",
                                               operation, _path.string()));
        }
    }

    Descriptor _fd;
    std::filesystem::path _path;
    off_t _written = 0; // the position: every stream starts at 0 and only appends
};

// stat() that tells "nothing there" (false) from a failing check (FileError).
bool StatIfPresent(const std::filesystem::path& path, struct stat& info) {
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    // ENOTDIR means that a part on the way is not a folder, as for "a/b" when "a" is a file. stat
    // follows symbolic links, so a link whose target is gone also counts as absent.
    if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    throw FileError("stat", path, errno);
}

} // namespace

// The base class is initialised before the members, so Describe reads operation and path before
// they are moved from.
FileError::FileError(std::string operation, std::filesystem::path path, int errorNumber)
    : std::runtime_error(Describe(operation, path, nullptr, errorNumber))
    , _operation(std::move(operation))
    , _path(std::move(path))
    , _errorNumber(errorNumber) {}

FileError::FileError(std::string operation, std::filesystem::path path,
                     std::filesystem::path target, int errorNumber)
    : std::runtime_error(Describe(operation, path, &target, errorNumber))
    , _operation(std::move(operation))
    , _path(std::move(path))
    , _target(std::move(target))
    , _errorNumber(errorNumber) {}

bool RealFileSystem::Exists(const std::filesystem::path& path) {
    struct stat info {};
    return StatIfPresent(path, info);
}

bool RealFileSystem::IsDirectory(const std::filesystem::path& path) {
    struct stat info {};
    return StatIfPresent(path, info) && S_ISDIR(info.st_mode);
}

std::string RealFileSystem::ReadFile(const std::filesystem::path& path) {
    Descriptor fd(OpenOrThrow(path, O_RDONLY, "read"));
    std::string content;
    char buffer[64 * 1024];
    // Reads until a count of 0 instead of relying on a size asked for beforehand, so a file that
    // grows meanwhile is still read to its end. A folder opens but fails at the first read with
    // EISDIR.
    for (;;) {
        const std::size_t count = ReadSome(fd.Get(), buffer, sizeof buffer, path);
        if (count == 0) {
            return content;
        }
        content.append(buffer, count);
    }
}

std::unique_ptr<WriteStream> RealFileSystem::OpenForWrite(const std::filesystem::path& path) {
    // O_TRUNC drops the old content at once, before the first Write.
    Descriptor fd(OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, "write"));
    return std::make_unique<RealWriteStream>(std::move(fd), path);
}

std::unique_ptr<WriteStream> RealFileSystem::OpenForRewrite(const std::filesystem::path& path) {
    // Without O_TRUNC the old bytes stay until they are overwritten or Truncate cuts them off.
    Descriptor fd(OpenOrThrow(path, O_WRONLY | O_CREAT, "write"));
    return std::make_unique<RealWriteStream>(std::move(fd), path);
}

std::unique_ptr<ReadStream> RealFileSystem::OpenForRead(const std::filesystem::path& path) {
    Descriptor fd(OpenOrThrow(path, O_RDONLY, "read"));
    // open() succeeds on a folder; refuse it here, as a read would.
    struct stat info {};
    if (::fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        throw FileError("read", path, EISDIR);
    }
    return std::make_unique<RealReadStream>(std::move(fd), path);
}

void RealFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // rename works only within one file system; across two it fails with EXDEV, which reaches the
    // caller as a FileError.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw FileError("rename", from, to, errno);
    }
}

void RealFileSystem::Exchange(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(__EMSCRIPTEN__)
    // The browser's in-memory file system cannot swap: saves rename over the target instead.
    throw FileError("exchange", a, b, EINVAL);
#else
    // renameat2 would swap a folder or a symbolic link as readily; and a file with a second
    // name must keep its bytes, which a later rewrite of the swapped-out file would change.
    for (const std::filesystem::path* path : {&a, &b}) {
        struct stat info {};
        // lstat looks at a symbolic link itself, where stat would report the file behind it and
        // let the link pass the check below.
        if (::lstat(path->c_str(), &info) != 0) {
            throw FileError("exchange", a, b, errno);
        }
        if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
            throw FileError("exchange", a, b, EINVAL);
        }
    }
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
        // ENOSYS or EINVAL where the kernel or the file system cannot swap.
        throw FileError("exchange", a, b, errno == ENOSYS ? EINVAL : errno);
    }
#endif
}

bool RealFileSystem::Remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0) {
        return true;
    }
    // Saved because the lstat below may overwrite errno.
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
        return false;
    }
    // Linux reports EISDIR for a folder, other systems EPERM.
    if (error == EISDIR || error == EPERM) {
        struct stat info {};
        // EPERM can also mean a file that may not be removed, so only a confirmed folder goes to
        // rmdir; otherwise the unlink error is reported.
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            if (::rmdir(path.c_str()) == 0) {
                return true;
            }
            // rmdir's own error says more, for example ENOTEMPTY for a folder that still has
            // entries.
            error = errno;
        }
    }
    throw FileError("remove", path, error);
}

void RealFileSystem::CreateDirectories(const std::filesystem::path& path) {
    std::filesystem::path prefix;
    // For "a/b/c" this makes "a", "a/b" and "a/b/c" in turn. When a step fails, the folders made
    // before it remain.
    for (const std::filesystem::path& part : path) {
        prefix /= part;
        // These parts name nothing to create; a trailing slash, as in "a/b/", yields the empty
        // one.
        if (part.empty() || part == "/" || part == "." || part == "..") {
            continue;
        }
        if (::mkdir(prefix.c_str(), 0777) == 0) {
            continue;
        }
        const int error = errno;
        // An existing folder, or a link to one, is fine, while a file of that name is reported as
        // EEXIST. errno was saved first because IsDirectory may change it.
        if (error == EEXIST && IsDirectory(prefix)) {
            continue;
        }
        throw FileError("create folder", prefix, error);
    }
}

void RealFileSystem::SyncDirectory(const std::filesystem::path& path) {
    // O_DIRECTORY makes the open fail with ENOTDIR when the path is not a folder.
    Descriptor fd(OpenOrThrow(path, O_RDONLY | O_DIRECTORY, "sync folder"));
    if (RetryOnInterrupt([&] { return ::fsync(fd.Get()); }) != 0) {
        throw FileError("sync folder", path, errno);
    }
}

std::vector<std::filesystem::path> RealFileSystem::List(const std::filesystem::path& path) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        throw FileError("list", path, errno);
    }
    std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, &::closedir);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // it must be cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) {
                throw FileError("list", path, errno);
            }
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            // Copies the name, since the next readdir may overwrite the entry that the view points
            // into.
            names.emplace_back(name);
        }
    }
    // Folder order is unspecified, so sorting makes the result repeatable. It compares bytes:
    // "file10" comes before "file2", and "B" before "a".
    std::sort(names.begin(), names.end());
    std::vector<std::filesystem::path> entries;
    entries.reserve(names.size());
    for (const std::string& name : names) {
        entries.push_back(path / name);
    }
    return entries;
}

FileSystem& DefaultFileSystem() {
    // Built on the first call, which C++ makes thread-safe for a local static.
    static RealFileSystem fileSystem;
    return fileSystem;
}

} // namespace pulley
