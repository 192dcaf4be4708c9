// PersistentDataFolder: the folder a game's save files live in, with the file layer that reaches
// it. Save stores and kit files take one instead of a bare path, so tests can point them at a
// MemoryFileSystem.
#pragma once

#include "engine/core/file_system.h"

#include <filesystem>
#include <string_view>

namespace pulley {

class PersistentDataFolder {
public:
    /// `fileSystem` must outlive every user of this value. The folder need not exist yet: writers
    /// create it (EnsureFolder) before their first file.
    PersistentDataFolder(FileSystem& fileSystem, std::filesystem::path folder)
        : _fileSystem(&fileSystem)
        , _folder(std::move(folder)) {}

    FileSystem& Files() const { return *_fileSystem; }
    const std::filesystem::path& Path() const { return _folder; }
    /// The folder, "/" and `fileName`.
    std::filesystem::path FilePath(std::string_view fileName) const { return _folder / fileName; }

private:
    FileSystem* _fileSystem;
    std::filesystem::path _folder;
};

} // namespace pulley
