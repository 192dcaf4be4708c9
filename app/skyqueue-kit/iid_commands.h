// The "iid" commands of skyqueue-kit (see kit.h).
#pragma once

#include "engine/core/file_system.h"

#include <filesystem>
#include <iosfwd>

namespace skyqueue::kit {

/// Prints the identifier held in an installation id file. Throws KitError for a missing,
/// unreadable or damaged file (which is left as it is).
void IidShow(pulley::FileSystem& fileSystem, const std::filesystem::path& file, std::ostream& out);
/// Prints the identifier as the game obtains it: read from the data folder, or made and stored
/// (when it cannot be stored, the game's warning goes to the log and the identifier is printed).
void IidGet(pulley::FileSystem& fileSystem, const std::filesystem::path& dataDir,
            std::ostream& out);

} // namespace skyqueue::kit
