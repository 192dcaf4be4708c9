// Reads the game's own content files of one folder into a content library, for the tests that
// check what the content authors wrote.
#pragma once

#include "engine/core/content_library.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate::testing {

/// content/templates/ of the source tree ($SKYQUEUE_SOURCE_DIR, else the working directory).
inline std::filesystem::path ContentTemplatesFolder() {
    const char* source = std::getenv("SKYQUEUE_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "content" / "templates";
}

/// Adds every .json file of content/templates/<folder>/ as template "<folder>/<name>" and
/// returns the ids added, sorted. Throws std::runtime_error when the folder is missing.
inline std::vector<std::string> AddContentFolder(pulley::ContentLibrary& library,
                                                 const std::string& folder) {
    const std::filesystem::path path = ContentTemplatesFolder() / folder;
    if (!std::filesystem::is_directory(path)) {
        throw std::runtime_error("no content folder " + path.string());
    }
    std::vector<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string id = folder + "/" + entry.path().stem().string();
        library.AddSource(pulley::Template::Kind::Object, id, entry.path().string(), text.str());
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace Talvo::PrototypeTemplate::testing
