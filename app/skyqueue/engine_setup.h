// The world's servers as a run of the game configures them from its options and settings.
#pragma once

#include "app/skyqueue/options.h"
#include "engine/core/file_system.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "template/coordination/game_coordinator_impl.h"

#include <filesystem>

namespace skyqueue {

/// Adds the servers to a fresh world. The animation server comes before the render server so
/// trails see animated placement; the network pump may wait one fixed delta per frame for
/// sockets so time limits keep their meaning against real servers. The prototype platform keeps
/// the save folder (`dataFolder` through `files`, which must outlive the world) and the build's
/// keys and endpoints from `settings`, and hands the game coordinator `coordinator`.
void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options, pulley::FileSystem& files,
                      const std::filesystem::path& dataFolder,
                      Talvo::PrototypeTemplate::GameCoordinatorPlatform coordinator = {});

} // namespace skyqueue
