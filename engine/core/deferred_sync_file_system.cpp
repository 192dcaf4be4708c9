#include "engine/core/deferred_sync_file_system.h"

#include "engine/core/log.h"

#include <algorithm>

namespace pulley {

DeferredSyncFileSystem::~DeferredSyncFileSystem() {
    SyncMarkedFolders();
}

void DeferredSyncFileSystem::SyncDirectory(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.lexically_normal();
    if (std::find(_marked.begin(), _marked.end(), folder) == _marked.end()) {
        _marked.push_back(folder);
    }
}

std::size_t DeferredSyncFileSystem::SyncMarkedFolders() {
    std::vector<std::filesystem::path> still;
    for (const std::filesystem::path& folder : _marked) {
        try {
            Wrapped().SyncDirectory(folder);
            _failing.erase(folder);
        } catch (const FileError& error) {
            still.push_back(folder);
            if (_failing.insert(folder).second) {
                Log::Warning("Folder " + folder.string() + " cannot be synced (" + error.what() +
                             "): the files replaced in it since may come back older after a "
                             "power cut; it is tried again at the end of each frame");
            }
        }
    }
    _marked = std::move(still);
    return _marked.size();
}

} // namespace pulley
