#include "app/skyqueue/start_level.h"

#include "engine/core/files.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace skyqueue {

namespace {

// The save store's file and the level counter's key in it (DemoGraph's "proto_demo_data" store,
// counter "demo_level").
constexpr const char* kProgressFile = "proto_demo_data.data";
constexpr const char* kLevelKey = "Level_demo_level_level";

} // namespace

void WriteSavedLevel(const pulley::PersistentDataFolder& folder, std::int32_t level) {
    if (level < 0) {
        throw std::invalid_argument("a saved level number is 0 or more, not " +
                                    std::to_string(level));
    }
    const auto path = folder.FilePath(kProgressFile);
    nlohmann::json progress = nlohmann::json::object();
    if (const auto text = pulley::ReadTextFile(folder.Files(), path)) {
        auto parsed = nlohmann::json::parse(*text, nullptr, false);
        if (parsed.is_object()) {
            progress = std::move(parsed);
        } else {
            pulley::Log::Warning(path.generic_string() +
                                 " is not a JSON object: it is replaced by the start level alone");
        }
    }
    progress[kLevelKey] = level;
    pulley::ReplaceFileAtomically(folder.Files(), path, progress.dump());
}

} // namespace skyqueue
