/*
 * Picks the folder for per-user data and replaces files in it. The choice reads the flag and then
 * the environment through the lookup it is given, touching no disk, so the path it returns may not
 * exist yet. ReplaceFileInFolder tries the write first and calls EnsureFolder when the folder
 * turns out to be missing. EnsureFolder then creates the chain of folders and syncs the parents,
 * outermost first.
 */
#include "engine/core/data_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace pulley {

namespace {

constexpr const char* kGameFolderName = "skyqueue";

// A variable set to an empty string counts as unset, so the search moves on to the next choice.
std::optional<std::string> NonEmpty(const EnvironmentLookup& getEnv, const char* name) {
    std::optional<std::string> value = getEnv(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::string> ReadProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirFlag,
                                        const EnvironmentLookup& getEnv) {
    // A flag ends the search before the environment is read, and a relative folder is accepted as
    // it stands. An empty one is an error rather than a fall back to the environment.
    if (dataDirFlag) {
        if (dataDirFlag->empty()) {
            throw std::runtime_error("--data-dir needs a folder name, not an empty string");
        }
        return std::filesystem::path(*dataDirFlag);
    }
    if (const auto xdg = NonEmpty(getEnv, "XDG_DATA_HOME")) {
        const std::filesystem::path base(*xdg);
        if (base.is_absolute()) {
            return base / kGameFolderName;
        }
    }
    if (const auto home = NonEmpty(getEnv, "HOME")) {
        return std::filesystem::path(*home) / ".local" / "share" / kGameFolderName;
    }
    throw std::runtime_error("cannot choose a data folder: neither XDG_DATA_HOME nor HOME is set; "
                             "pass --data-dir");
}

std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirFlag) {
    return ResolveDataFolder(dataDirFlag, &ReadProcessEnvironment);
}

void EnsureFolder(FileSystem& fileSystem, const std::filesystem::path& folder) {
    if (fileSystem.IsDirectory(folder)) {
        return;
    }
    // Normalising keeps a trailing slash: "a/./b/" becomes "a/b/", whose filename is empty. The
    // root has no filename either, but must stay as it is.
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path()) {
        normal = normal.parent_path(); // "a/b/" names the folder "a/b"
    }
    // The folders to create, outermost first.
    std::vector<std::filesystem::path> missing;
    // This has to run before CreateDirectories, after which nothing would be missing. With just
    // "a" present, "a/b/c" gives "a/b" then "a/b/c". A relative path ends the walk at the empty
    // path, an absolute one at the root, which is its own parent.
    for (std::filesystem::path at = normal; !at.empty() && !fileSystem.Exists(at);
         at = at.parent_path()) {
        missing.insert(missing.begin(), at);
        if (at == at.parent_path()) {
            break;
        }
    }
    fileSystem.CreateDirectories(normal);
    // A new folder's entry is stored in its parent, so the parent is what gets synced. For a
    // relative "a" the parent path is empty and stands for the current folder.
    for (const std::filesystem::path& created : missing) {
        std::filesystem::path parent = created.parent_path();
        fileSystem.SyncDirectory(parent.empty() ? std::filesystem::path(".") : parent);
    }
}

void ReplaceFileInFolder(FileSystem& fileSystem, const std::filesystem::path& folder,
                         const std::filesystem::path& target, std::string_view bytes,
                         OldVersion oldVersion) {
    try {
        ReplaceFileAtomically(fileSystem, target, bytes, oldVersion);
        return;
    } catch (const FileError& error) {
        // A not-found error while the folder exists has another cause, so creating the folder
        // would not help. A failure of the second attempt goes to the caller.
        if (!error.IsNotFound() || fileSystem.IsDirectory(folder)) {
            throw;
        }
    }
    EnsureFolder(fileSystem, folder);
    ReplaceFileAtomically(fileSystem, target, bytes, oldVersion);
}

} // namespace pulley
