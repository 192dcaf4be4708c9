// Whole-file helpers over a FileSystem, used by every save file.
//
// ReplaceFileAtomically is the only safe way to overwrite a file that must never be lost: at every
// instant, and after a crash at any point, the target holds either its old or its new content.
#pragma once

#include "engine/core/file_system.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pulley {

/// The whole file, or nullopt when there is no file at `path` (nor a folder on the way).
/// Throws FileError when the file is present but cannot be read.
std::optional<std::string> ReadTextFile(FileSystem& fileSystem, const std::filesystem::path& path);

/// Creates or truncates the file and writes `bytes`; not atomic and not synced, so a crash or a
/// failure can leave it empty or partly written. Throws FileError.
void WriteTextFile(FileSystem& fileSystem, const std::filesystem::path& path,
                   std::string_view bytes);

/// True when a file (not a folder) exists at `path`. Throws FileError when the check fails.
bool FileExists(FileSystem& fileSystem, const std::filesystem::path& path);

/// Removes the file at `path` and syncs its folder so the removal survives a crash. Returns false
/// when there was nothing to remove. Throws FileError.
bool DeleteFileDurably(FileSystem& fileSystem, const std::filesystem::path& path);

/// The temporary file ReplaceFileAtomically writes first: the target's name plus ".tmp".
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

/// What becomes of a replaced file's old version.
enum class OldVersion {
    /// The temporary file is made anew and renamed over the target, which frees the old file:
    /// nothing is left beside the target (one-off outputs such as screenshots).
    Freed,
    /// The old file is swapped out of the target to the temporary path and kept there, and the
    /// next replacement writes over it in place: for files replaced again and again (save
    /// stores, the event file). Freeing a file and allocating another costs a file system such as
    /// ext4 several times what rewriting the blocks of a kept one does.
    Kept,
};

/// Replaces `target` with `bytes` so that it always holds either the old or the new content:
/// writes TemporaryPathFor(target) (rewriting a kept old version in place, or afresh), syncs and
/// closes it, swaps it with the target (OldVersion::Kept: FileSystem::Exchange, a rename where the
/// target is missing or cannot be swapped) or renames it over the target, and syncs the folder.
/// On failure, throws the FileError after removing the temporary file when it can; the old target
/// is untouched unless the failure was in the final folder sync, in which case the target already
/// holds the new content but may revert to the old one after a crash. The folder must exist. A
/// stale temporary file left by a crash is written over.
void ReplaceFileAtomically(FileSystem& fileSystem, const std::filesystem::path& target,
                           std::string_view bytes, OldVersion oldVersion = OldVersion::Freed);

} // namespace pulley
