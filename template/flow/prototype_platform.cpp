/*
 * Moves the three by-value constructor arguments into the platform's members, so the server in the
 * world holds its own values and hands out only const references.
 */
#include "template/flow/prototype_platform.h"

namespace Talvo::PrototypeTemplate {

PrototypePlatform::PrototypePlatform(pulley::PersistentDataFolder dataFolder,
                                     GameCoordinatorConstants constants,
                                     GameCoordinatorPlatform coordinatorPlatform)
    : _dataFolder(std::move(dataFolder))
    , _constants(std::move(constants))
    , _coordinatorPlatform(std::move(coordinatorPlatform)) {}

} // namespace Talvo::PrototypeTemplate
