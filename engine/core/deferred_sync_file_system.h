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

#include "engine/core/forwarding_file_system.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace pulley {

class DeferredSyncFileSystem final : public ForwardingFileSystem {
public:
    /// `files` must outlive this object.
    explicit DeferredSyncFileSystem(FileSystem& files)
        : ForwardingFileSystem(files) {}
    /// Syncs what is still marked.
    ~DeferredSyncFileSystem() override;
    DeferredSyncFileSystem(const DeferredSyncFileSystem&) = delete;
    DeferredSyncFileSystem& operator=(const DeferredSyncFileSystem&) = delete;

    /// Syncs every marked folder once, in the order they were first marked. Returns how many
    /// syncs failed (each logged as above; those folders stay marked).
    std::size_t SyncMarkedFolders();
    /// The folders marked and not synced yet.
    std::size_t MarkedCount() const { return _marked.size(); }

    /// Marks the folder for SyncMarkedFolders; never fails.
    void SyncDirectory(const std::filesystem::path& path) override;
    /// Remembers both names until their folder is synced: until then a power cut would bring
    /// back the swap undone.
    void Exchange(const std::filesystem::path& a, const std::filesystem::path& b) override;
    /// A file swapped out since its folder's last sync (the old version a second save in the
    /// frame would write over) may be the one a power cut brings back under the target's name:
    /// its folder is synced first, and a failed sync fails the rewrite, leaving the file alone.
    std::unique_ptr<WriteStream> OpenForRewrite(const std::filesystem::path& path) override;

private:
    std::vector<std::filesystem::path> _marked;
    // Folders whose last sync failed and was reported.
    std::set<std::filesystem::path> _failing;
    // Names exchanged since their folder's last sync.
    std::set<std::filesystem::path> _swapped;

    void Synced(const std::filesystem::path& folder);
};

} // namespace pulley
