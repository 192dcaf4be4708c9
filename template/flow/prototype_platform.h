// PrototypePlatform: what the service graphs need from the app that no scene can author: the
// folder of the save files, the build's keys and endpoints, and the outside SDKs the game
// coordinator talks to.
//
// The app adds one to its world before building the first scene (tests add one over a
// MemoryFileSystem); TemplateGraph::Init, DemoGraph::Init and the level flow read it with
// GetWorld().GetServer<PrototypePlatform>() and fail with std::logic_error when there is none.
#pragma once

#include "engine/core/persistent_data_folder.h"
#include "engine/core/world.h"
#include "template/coordination/game_coordinator_constants.h"
#include "template/coordination/game_coordinator_impl.h"

namespace Talvo::PrototypeTemplate {

class PrototypePlatform : public pulley::Server {
public:
    /// `dataFolder`'s file system must outlive the world.
    PrototypePlatform(pulley::PersistentDataFolder dataFolder, GameCoordinatorConstants constants,
                      GameCoordinatorPlatform coordinatorPlatform = {});

    const pulley::PersistentDataFolder& DataFolder() const { return _dataFolder; }
    const GameCoordinatorConstants& Constants() const { return _constants; }
    /// The SDKs and clocks each coordinator the template graph builds is given.
    const GameCoordinatorPlatform& CoordinatorPlatform() const { return _coordinatorPlatform; }

private:
    pulley::PersistentDataFolder _dataFolder;
    GameCoordinatorConstants _constants;
    GameCoordinatorPlatform _coordinatorPlatform;
};

} // namespace Talvo::PrototypeTemplate
