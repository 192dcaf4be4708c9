// Where the tests find the game's shipped content.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace pulley::testing {

/// The content/ folder of the source tree: under $SKYQUEUE_SOURCE_DIR (CTest sets it), else
/// under the working directory.
inline std::filesystem::path SourceContentFolder() {
    const char* source = std::getenv("SKYQUEUE_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "content";
}

} // namespace pulley::testing
