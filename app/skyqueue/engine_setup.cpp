#include "app/skyqueue/engine_setup.h"

#include "engine/core/persistent_data_folder.h"
#include "engine/net/net_server.h"
#include "template/coordination/game_coordinator_constants.h"
#include "template/flow/game_world.h"

namespace skyqueue {

void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options, pulley::FileSystem& files,
                      const std::filesystem::path& dataFolder,
                      Talvo::PrototypeTemplate::GameCoordinatorPlatform coordinator) {
    pulley::NetSettings net;
    net.reachable = !options.offline;
    net.maxWaitPerFrameSeconds = options.realtime ? 0.0 : options.fixedDeltaSeconds;
    Talvo::PrototypeTemplate::AddGameServers(
        world, settings, net, pulley::PersistentDataFolder(files, dataFolder),
        Talvo::PrototypeTemplate::GameCoordinatorConstants::FromSettings(settings),
        std::move(coordinator));
}

} // namespace skyqueue
