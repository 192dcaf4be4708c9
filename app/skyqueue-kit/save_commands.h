// The "save" commands of skyqueue-kit (see kit.h).
#pragma once

#include "engine/core/file_system.h"
#include "engine/core/store_value.h"

#include <filesystem>
#include <iosfwd>
#include <string>

namespace skyqueue::kit {

struct StoreLocation {
    std::filesystem::path dataDir;
    std::string store;
};

/// Each throws KitError for a failure it reports (no file, missing key, damaged file, a file
/// error), after writing nothing to `out`.
void SaveList(pulley::FileSystem& fileSystem, const StoreLocation& location, std::ostream& out);
void SaveGet(pulley::FileSystem& fileSystem, const StoreLocation& location, const std::string& key,
             std::ostream& out);
void SaveSet(pulley::FileSystem& fileSystem, const StoreLocation& location, const std::string& key,
             pulley::StoreValue value);
void SaveRemove(pulley::FileSystem& fileSystem, const StoreLocation& location,
                const std::string& key);

/// The value of --int / --float / --bool as the counters store it. Throws KitError.
pulley::StoreValue ParseIntValue(const std::string& text);
pulley::StoreValue ParseFloatValue(const std::string& text);
pulley::StoreValue ParseBoolValue(const std::string& text);

} // namespace skyqueue::kit
