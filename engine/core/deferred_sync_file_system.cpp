/*
 * Collects folder syncs in a list and carries them out together later. SyncDirectory fills the
 * list and SyncMarkedFolders empties it, except for folders that fail. Exchange and OpenForRewrite
 * add the one case that cannot wait: rewriting a swapped file forces its folder's sync at once.
 * Synced is the common end of both routes and clears what was remembered about the folder.
 */
#include "engine/core/deferred_sync_file_system.h"

#include "engine/core/log.h"

#include <algorithm>

namespace pulley {

DeferredSyncFileSystem::~DeferredSyncFileSystem() {
    SyncMarkedFolders();
}

// Paths are compared in normal form, so "saves/./a" and "saves/a" share one mark. The search keeps
// the order of first marking.
void DeferredSyncFileSystem::SyncDirectory(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.lexically_normal();
    if (std::find(_marked.begin(), _marked.end(), folder) == _marked.end()) {
        _marked.push_back(folder);
    }
}

void DeferredSyncFileSystem::Exchange(const std::filesystem::path& a,
                                      const std::filesystem::path& b) {
    // The swap goes first: if it throws, neither name is recorded.
    Wrapped().Exchange(a, b);
    _swapped.insert(a.lexically_normal());
    _swapped.insert(b.lexically_normal());
}

std::unique_ptr<WriteStream>
DeferredSyncFileSystem::OpenForRewrite(const std::filesystem::path& path) {
    if (_swapped.contains(path.lexically_normal())) {
        const std::filesystem::path folder = path.parent_path().lexically_normal();
        // If this throws, Synced is not reached and the file is not opened, so the marks stay for
        // a later try. On success the folder leaves the list and is not synced again for the same
        // changes.
        Wrapped().SyncDirectory(folder);
        Synced(folder);
    }
    return Wrapped().OpenForRewrite(path);
}

void DeferredSyncFileSystem::Synced(const std::filesystem::path& folder) {
    std::erase(_marked, folder);
    _failing.erase(folder);
    // Names match by their direct parent, so swaps in subfolders stay remembered.
    std::erase_if(_swapped,
                  [&](const std::filesystem::path& name) { return name.parent_path() == folder; });
}

std::size_t DeferredSyncFileSystem::SyncMarkedFolders() {
    // Synced erases from _marked, which would invalidate the loop below, so results are gathered
    // first and applied after it.
    std::vector<std::filesystem::path> still;
    std::vector<std::filesystem::path> synced;
    for (const std::filesystem::path& folder : _marked) {
        try {
            Wrapped().SyncDirectory(folder);
            synced.push_back(folder);
        } catch (const FileError& error) {
            still.push_back(folder);
            // The insertion succeeds just for a folder not already known to fail, which limits the
            // warning to once until Synced removes it.
            if (_failing.insert(folder).second) {
                Log::Warning("Folder " + folder.string() + " cannot be synced (" + error.what() +
                             "): the files replaced in it since may come back older after a "
                             "power cut; it is tried again at the end of each frame");
            }
        }
    }
    _marked = std::move(still);
    for (const std::filesystem::path& folder : synced) {
        Synced(folder);
    }
    return _marked.size();
}

} // namespace pulley
