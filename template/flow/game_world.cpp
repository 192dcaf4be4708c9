/*
 * Assembles a world for the game in separate steps: component types go into a registry, servers
 * into the world, and materials into the render server. AddGameServers has to come before
 * LoadGameMaterials, which fetches the RenderServer from the world. GameSoundsIn prepares the
 * audio argument that AddGameServers takes. The functions keep no state of their own, so each
 * world is built from its arguments alone.
 */
#include "template/flow/game_world.h"

#include "engine/animation/animation_components.h"
#include "engine/animation/animation_server.h"
#include "engine/device/advertising_id_server.h"
#include "engine/device/device_server.h"
#include "engine/input/input_server.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_components.h"
#include "engine/render/render_server.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/debug_options.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_server.h"
#include "game/game_components.h"
#include "template/flow/prototype_platform.h"
#include "template/flow/template_flow_components.h"
#include "template/ui/template_ui_components.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Talvo::PrototypeTemplate {

void RegisterGameTypes(pulley::ComponentRegistry& registry) {
    // A new component type has to be added to the function of its own layer to be registered
    // through this call.
    pulley::RegisterRenderComponents(registry);
    pulley::RegisterPhysicsComponents(registry);
    pulley::RegisterAnimationComponents(registry);
    pulley::RegisterUiComponents(registry);
    RegisterTemplateUiComponents(registry);
    RegisterTemplateFlowComponents(registry);
    RegisterGameComponents(registry);
}

void AddGameServers(pulley::World& world, const pulley::Settings& settings, pulley::NetSettings net,
                    pulley::PersistentDataFolder dataFolder, GameCoordinatorConstants constants,
                    GameCoordinatorPlatform coordinator, pulley::AudioServerDefinition audio) {
    // A new server is placed by what its phase work must run before or after, not simply appended.
    world.EmplaceServer<pulley::InputServer>(world);
    world.EmplaceServer<pulley::NetServer>(world, net);
    world.EmplaceServer<pulley::PhysicsServer>(world);
    world.EmplaceServer<pulley::TweenServer>(world);
    world.EmplaceServer<pulley::AnimationServer>(world);
    world.EmplaceServer<pulley::RenderServer>(world);
    world.EmplaceServer<pulley::UiServer>(world);
    world.EmplaceServer<pulley::DeviceServer>(world, settings);
    world.EmplaceServer<pulley::AdvertisingIdServer>(world, settings);
    world.EmplaceServer<pulley::AudioServer>(world, std::move(audio));
    world.EmplaceServer<pulley::DebugOptions>();
    // DemoGraph::Init fetches this server for its data folder, along with the device and audio
    // servers, so it needs a world that already has all three.
    world.EmplaceServer<PrototypePlatform>(std::move(dataFolder), std::move(constants),
                                           std::move(coordinator));
}

pulley::AudioServerDefinition GameSoundsIn(pulley::FileSystem& files,
                                           const std::filesystem::path& contentFolder) {
    pulley::AudioServerDefinition audio;
    // No sound is read here: the definition only carries the address of the file system and a
    // path, such as "content/sounds" for the folder "content".
    audio.files = &files;
    audio.soundFolder = contentFolder / "sounds";
    return audio;
}

void LoadGameMaterials(pulley::World& world, pulley::FileSystem& files,
                       const std::filesystem::path& contentFolder) {
    const std::filesystem::path folder = contentFolder / "materials";
    if (!files.IsDirectory(folder)) {
        return;
    }
    std::vector<std::filesystem::path> paths;
    for (const std::filesystem::path& path : files.List(folder)) {
        // The match is exact: "wood.json" is taken, "wood.JSON" is not, and neither is a file
        // named just ".json", whose extension is empty.
        if (path.extension() == ".json") {
            paths.push_back(path);
        }
    }
    // Sorting makes the load order independent of the order in which List returns the files.
    std::sort(paths.begin(), paths.end());
    pulley::MaterialLibrary& materials = world.GetServer<pulley::RenderServer>().Materials();
    for (const std::filesystem::path& path : paths) {
        // An exception here ends the loop, with the files sorted before the failing one already
        // loaded.
        materials.LoadFile(files, path);
    }
}

} // namespace Talvo::PrototypeTemplate
