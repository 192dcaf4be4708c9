#include "app/skyqueue/engine_setup.h"

#include "engine/animation/animation_components.h"
#include "engine/animation/animation_server.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/device/advertising_id_server.h"
#include "engine/device/device_server.h"
#include "engine/input/input_server.h"
#include "engine/net/net_server.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_components.h"
#include "engine/render/render_server.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/debug_options.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_server.h"
#include "game/game_components.h"
#include "template/coordination/game_coordinator_constants.h"
#include "template/flow/prototype_platform.h"
#include "template/flow/template_flow_components.h"
#include "template/ui/template_ui_components.h"

#include <algorithm>
#include <vector>

namespace skyqueue {

void RegisterEngineComponents(pulley::ComponentRegistry& registry) {
    pulley::RegisterRenderComponents(registry);
    pulley::RegisterPhysicsComponents(registry);
    pulley::RegisterAnimationComponents(registry);
    pulley::RegisterUiComponents(registry);
    Talvo::PrototypeTemplate::RegisterTemplateUiComponents(registry);
    Talvo::PrototypeTemplate::RegisterTemplateFlowComponents(registry);
    RegisterGameComponents(registry);
}

void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options, pulley::FileSystem& files,
                      const std::filesystem::path& dataFolder) {
    world.EmplaceServer<pulley::InputServer>(world);
    pulley::NetSettings net;
    net.reachable = !options.offline;
    net.maxWaitPerFrameSeconds = options.realtime ? 0.0 : options.fixedDeltaSeconds;
    world.EmplaceServer<pulley::NetServer>(world, net);
    world.EmplaceServer<pulley::PhysicsServer>(world);
    world.EmplaceServer<pulley::TweenServer>(world);
    world.EmplaceServer<pulley::AnimationServer>(world);
    world.EmplaceServer<pulley::RenderServer>(world);
    world.EmplaceServer<pulley::UiServer>(world);
    world.EmplaceServer<pulley::DeviceServer>(world, settings);
    world.EmplaceServer<pulley::AdvertisingIdServer>(world, settings);
    world.EmplaceServer<pulley::DebugOptions>();
    world.EmplaceServer<Talvo::PrototypeTemplate::PrototypePlatform>(
        pulley::PersistentDataFolder(files, dataFolder),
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
