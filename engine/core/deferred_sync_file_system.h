// DeferredSyncFileSystem: a FileSystem whose folder syncs wait for the end of the frame.
//
// Every call goes through to the wrapped file system, except SyncDirectory, which only marks
// the folder; SyncMarkedFolders syncs each marked folder once. The game calls it at the end of
// every frame (and the destructor calls it), so the files replaced in one folder during a frame
// share one folder sync instead of one each: on a journalling file system every folder sync is a
// journal commit, the dearest step of a save.
//
// What this changes, and what it does not:
//   - A replaced file's bytes are synced before its rename (ReplaceFileAtomically), so until the
//     folder is synced a power cut can only bring the file back with its previous complete
//     content, never a damaged or empty one. Once the frame ends, the new entry is durable.
//   - A kill of the process (SIGKILL, a crash) loses nothing: the kernel already holds the
//     renames; only a power cut in the same frame can undo them, as if it had come a moment
//     earlier, before the frame's saves. Nothing outside the process depends on them yet: an
//     event handed over during the frame is posted in a later one at the earliest.
//   - A failing folder sync cannot fail the save that asked for it (it has returned): it is a
//     warning, once until a sync of that folder works again, and the folder stays marked.
//
// Main thread only, like the frame loop that calls it.
#pragma once

#include "engine/core/file_system.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pulley {

class DeferredSyncFileSystem final : public FileSystem {
public:
    /// `files` must outlive this object.
    explicit DeferredSyncFileSystem(FileSystem& files)
        : _files(files) {}
    /// Syncs what is still marked.
    ~DeferredSyncFileSystem() override;
    DeferredSyncFileSystem(const DeferredSyncFileSystem&) = delete;
    DeferredSyncFileSystem& operator=(const DeferredSyncFileSystem&) = delete;

    /// Syncs every marked folder once, in the order they were first marked. Returns how many
    /// syncs failed (each logged as above; those folders stay marked).
    std::size_t SyncMarkedFolders();
    /// The folders marked and not synced yet.
    std::size_t MarkedCount() const { return _marked.size(); }

    bool Exists(const std::filesystem::path& path) override { return _files.Exists(path); }
    bool IsDirectory(const std::filesystem::path& path) override {
        return _files.IsDirectory(path);
    }
    std::string ReadFile(const std::filesystem::path& path) override {
        return _files.ReadFile(path);
    }
    std::unique_ptr<WriteStream> OpenForWrite(const std::filesystem::path& path) override {
        return _files.OpenForWrite(path);
    }
    std::unique_ptr<WriteStream> OpenForRewrite(const std::filesystem::path& path) override {
        return _files.OpenForRewrite(path);
    }
    std::unique_ptr<ReadStream> OpenForRead(const std::filesystem::path& path) override {
        return _files.OpenForRead(path);
    }
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        _files.Rename(from, to);
    }
    void Exchange(const std::filesystem::path& a, const std::filesystem::path& b) override {
        _files.Exchange(a, b);
    }
    bool Remove(const std::filesystem::path& path) override { return _files.Remove(path); }
    void CreateDirectories(const std::filesystem::path& path) override {
        _files.CreateDirectories(path);
    }
    /// Marks the folder for SyncMarkedFolders; never fails.
    void SyncDirectory(const std::filesystem::path& path) override;
    std::vector<std::filesystem::path> List(const std::filesystem::path& path) override {
        return _files.List(path);
    }

private:
    FileSystem& _files;
    std::vector<std::filesystem::path> _marked;
    // Folders whose last sync failed and was reported.
    std::set<std::filesystem::path> _failing;
};

} // namespace pulley
