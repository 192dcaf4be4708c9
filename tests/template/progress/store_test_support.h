// A memory file system with a data folder, for tests of the save stores.
#pragma once

#include "engine/core/memory_file_system.h"
#include "engine/core/persistent_data_folder.h"

#include <string>

namespace Talvo::PrototypeTemplate::testing {

inline const std::string kDataFolder = "/data";

struct MemoryDataFolder {
    MemoryDataFolder() {
        files.CreateDirectories(kDataFolder);
        files.SyncDirectory("/");
    }

    /// Writes a file durably, as an earlier run would have left it.
    void Put(const std::string& name, const std::string& bytes) {
        auto stream = files.OpenForWrite(kDataFolder + "/" + name);
        stream->Write(bytes);
        stream->Sync();
        stream->Close();
        files.SyncDirectory(kDataFolder);
    }
    std::optional<std::string> Read(const std::string& name) {
        const std::string path = kDataFolder + "/" + name;
        return files.Exists(path) ? std::optional(files.ReadFile(path)) : std::nullopt;
    }

    pulley::MemoryFileSystem files;
    pulley::PersistentDataFolder folder{files, kDataFolder};
};

} // namespace Talvo::PrototypeTemplate::testing
