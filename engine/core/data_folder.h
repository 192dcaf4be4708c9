// Where the game keeps its saves and other per-user data, following the XDG base directories.
#pragma once

#include "engine/core/file_system.h"
#include "engine/core/files.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pulley {

/// Looks up an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

/// The real process environment (std::getenv).
std::optional<std::string> ReadProcessEnvironment(const char* name);

/// The data folder: `dataDirFlag` (the --data-dir option) when given; else
/// $XDG_DATA_HOME/skyqueue when XDG_DATA_HOME is set to an absolute path (the XDG rules say to
/// ignore a relative one); else $HOME/.local/share/skyqueue when HOME is set and non-empty.
/// Throws std::runtime_error when none of them is available, or when the flag is empty.
std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirFlag,
                                        const EnvironmentLookup& getEnv);
/// The same, from the real environment.
std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirFlag);

/// Creates `folder` and any missing parents, syncing the parent of each folder it creates so the
/// new folders survive a crash. No effect when it already exists. Throws FileError (also when
/// something on the way is a file).
void EnsureFolder(FileSystem& fileSystem, const std::filesystem::path& folder);

/// ReplaceFileAtomically(fileSystem, target, bytes, oldVersion) into `folder`, the target's
/// folder, which is made (EnsureFolder) only when the replacement finds it missing: a file saved
/// again and again costs no check of its folder each time. Throws FileError.
void ReplaceFileInFolder(FileSystem& fileSystem, const std::filesystem::path& folder,
                         const std::filesystem::path& target, std::string_view bytes,
                         OldVersion oldVersion);

} // namespace pulley
