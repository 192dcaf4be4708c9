#include "app/skyqueue/engine_setup.h"

#include "engine/core/persistent_data_folder.h"
#include "engine/net/net_server.h"
#include "engine/render/render_server.h"
#include "template/coordination/game_coordinator_constants.h"
#include "template/flow/game_world.h"

#include <algorithm>
#include <vector>

namespace skyqueue {

void RegisterEngineComponents(pulley::ComponentRegistry& registry) {
    Talvo::PrototypeTemplate::RegisterGameTypes(registry);
}

void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options, pulley::FileSystem& files,
                      const std::filesystem::path& dataFolder) {
    pulley::NetSettings net;
    net.reachable = !options.offline;
    net.maxWaitPerFrameSeconds = options.realtime ? 0.0 : options.fixedDeltaSeconds;
    Talvo::PrototypeTemplate::AddGameServers(
        world, settings, net, pulley::PersistentDataFolder(files, dataFolder),
        Talvo::PrototypeTemplate::GameCoordinatorConstants::FromSettings(settings));
}

void LoadMaterials(pulley::World& world, pulley::FileSystem& files,
                   const std::filesystem::path& contentFolder) {
    const std::filesystem::path folder = contentFolder / "materials";
    if (!files.IsDirectory(folder)) {
        return;
    }
    std::vector<std::filesystem::path> paths;
    for (const std::filesystem::path& path : files.List(folder)) {
        if (path.extension() == ".json") {
            paths.push_back(path);
        }
    }
    std::sort(paths.begin(), paths.end());
    pulley::MaterialLibrary& materials = world.GetServer<pulley::RenderServer>().Materials();
    for (const std::filesystem::path& path : paths) {
        materials.LoadFile(files, path);
    }
}

} // namespace skyqueue
