#include "engine/core/files.h"

namespace pulley {

namespace {

// The folder that holds `path`'s entry, "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Swaps the written temporary file into the target; false when a rename must do it instead (no
// target yet, one that cannot be swapped, or a file system that cannot swap).
bool SwapIn(FileSystem& fileSystem, const std::filesystem::path& temporary,
            const std::filesystem::path& target) {
    try {
        fileSystem.Exchange(temporary, target);
        return true;
    } catch (const FileError& error) {
        if (error.Code() == std::errc::no_such_file_or_directory ||
            error.Code() == std::errc::invalid_argument) {
            return false;
        }
        throw;
    }
}

} // namespace

std::optional<std::string> ReadTextFile(FileSystem& fileSystem, const std::filesystem::path& path) {
    // Reading straight away (no Exists first) leaves no gap for the file to vanish in between.
    try {
        return fileSystem.ReadFile(path);
    } catch (const FileError& error) {
        if (error.IsNotFound()) {
            return std::nullopt;
        }
        throw;
    }
}

void WriteTextFile(FileSystem& fileSystem, const std::filesystem::path& path,
                   std::string_view bytes) {
    std::unique_ptr<WriteStream> stream = fileSystem.OpenForWrite(path);
    stream->Write(bytes);
    stream->Close();
}

bool FileExists(FileSystem& fileSystem, const std::filesystem::path& path) {
    return fileSystem.Exists(path) && !fileSystem.IsDirectory(path);
}

bool DeleteFileDurably(FileSystem& fileSystem, const std::filesystem::path& path) {
    if (!fileSystem.Remove(path)) {
        return false;
    }
    fileSystem.SyncDirectory(FolderOf(path));
    return true;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

void ReplaceFileAtomically(FileSystem& fileSystem, const std::filesystem::path& target,
                           std::string_view bytes, OldVersion oldVersion) {
    const std::filesystem::path temporary = TemporaryPathFor(target);
    const bool keep = oldVersion == OldVersion::Kept;
    bool replaced = false;
    try {
        {
            std::unique_ptr<WriteStream> stream =
                keep ? fileSystem.OpenForRewrite(temporary) : fileSystem.OpenForWrite(temporary);
            stream->Write(bytes);
            if (keep) {
                stream->Truncate();
            }
            // Synced before the rename: otherwise a crash could publish a name without its bytes.
            stream->Sync();
            stream->Close();
        }
        if (!keep || !SwapIn(fileSystem, temporary, target)) {
            fileSystem.Rename(temporary, target);
        }
        replaced = true;
        fileSystem.SyncDirectory(FolderOf(target));
    } catch (const FileError&) {
        // Unsynced, the folder may still name the swapped-out old version as the target: the
        // next save must not write over it, so it makes a new temporary file.
        if (!replaced || keep) {
            try {
                fileSystem.Remove(temporary);
            } catch (const FileError&) {
                // The first failure is the one worth reporting; a stale temporary is harmless.
            }
        }
        throw;
    }
}

} // namespace pulley
