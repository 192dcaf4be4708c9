// IndexedDbFileSystem: the web build's file layer. Files live in Emscripten's in-memory file
// system; the data folder (kDataMount, an IDBFS mount) is copied to the page's IndexedDB where
// the file layer's contract makes a save durable, its folder sync (a synced file is stamped, for
// the copy to see it). A copy is one IndexedDB transaction, so the database moves from one synced
// state to the next whole: ReplaceFileAtomically (temporary file, sync, rename, folder sync) keeps
// its promise across a closed tab or a crashed browser, never leaving a half-written file. Copies
// run in the background between frames; one asked for while another runs follows it, so the last
// state always reaches the database. Each synced file gets a modification time of its own, since
// IDBFS tells versions apart by it (in milliseconds).
//
// The mount is made and read back before main (indexeddb_file_system.pre.js), so the data
// folder's files are there when the game starts.
#pragma once

#include "engine/core/forwarding_file_system.h"

#include <filesystem>
#include <memory>

namespace pulley {

/// Where the page mounts its IndexedDB-backed folder.
inline constexpr const char* kDataMount = "/data";

class IndexedDbFileSystem final : public ForwardingFileSystem {
public:
    /// Over `files` (the in-memory file system, through POSIX calls), which must outlive this.
    explicit IndexedDbFileSystem(FileSystem& files = DefaultFileSystem());

    std::unique_ptr<WriteStream> OpenForWrite(const std::filesystem::path& path) override;
    std::unique_ptr<WriteStream> OpenForRewrite(const std::filesystem::path& path) override;
    void SyncDirectory(const std::filesystem::path& path) override;

    /// Asks for a copy of the data folder to IndexedDB when `path` is inside it.
    static void PersistIfStored(const std::filesystem::path& path);
    /// No copy is running or waiting: everything synced so far is in the database.
    static bool Persisted();
    /// Copies that failed so far (each is logged by the page).
    static int FailedCopies();
};

} // namespace pulley
