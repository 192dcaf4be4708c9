// A world with every server the game flow uses (as the game adds them, the network reported
// off so events go to the event file instead of a socket, the game's shipped sounds unless a
// test brings its own), a PrototypePlatform over a memory file system, and a content library
// that knows every component type of the game. Stepped in
// frames of 0.125 s (a binary fraction, so the windows' 0.35 s and the cube's 1.25 s end on
// predictable frames). Each construction forgets the static state of earlier tests; the
// world's own teardown clears the graphs' instances again.
#pragma once

#include "base-kit/MarketDistributions/market_distribution_behaviour.h"
#include "engine/animation/animation_components.h"
#include "engine/animation/animation_server.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/settings.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/device/advertising_id_server.h"
#include "engine/device/device_server.h"
#include "engine/input/input_server.h"
#include "engine/input/scripted_input.h"
#include "engine/net/net_server.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_components.h"
#include "engine/render/render_server.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/debug_options.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_server.h"
#include "game/level_manager.h"
#include "template/coordination/game_coordinator_impl.h"
#include "template/flow/demo_graph.h"
#include "template/flow/game_world.h"
#include "template/flow/prototype_platform.h"
#include "template/flow/template_flow_components.h"
#include "template/flow/template_graph.h"
#include "template/ui/template_ui_components.h"
#include "tests/support/source_content.h"
#include "tests/support/stepper.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate::testing {

inline const std::string kFlowDataFolder = "/data";

/// Forgets the graphs' registered instances and init flags and the level completion event's
/// subscribers, which otherwise outlive a test.
inline void ForgetStaticFlowState() {
    TemplateGraph::ResetForTests();
    Demo::DemoGraph::ResetForTests();
    LevelManager::ResetForTests();
}

class FlowWorld {
public:
    explicit FlowWorld(double frameSeconds = 0.125,
                       pulley::AudioServerDefinition audio = GameSoundsIn(
                           pulley::DefaultFileSystem(), ::pulley::testing::SourceContentFolder()))
        : frameSeconds(frameSeconds)
        , stepper(world, frameSeconds) {
        ForgetStaticFlowState();
        files.CreateDirectories(kFlowDataFolder);
        files.SyncDirectory("/");
        RegisterGameTypes(registry);
        pulley::NetSettings net;
        net.reachable = false;
        AddGameServers(world, settings, net, pulley::PersistentDataFolder(files, kFlowDataFolder),
                       GameCoordinatorConstants{}, {}, std::move(audio));
        input().SetScreen(1080, 1920, 440.0f);
        world.GetServer<pulley::InputServer>().SetPump([this](pulley::InputState& state) {
            script.Feed(state, world.GetClock().UnscaledTimeAsDouble());
        });
    }
    FlowWorld(const FlowWorld&) = delete;
    FlowWorld& operator=(const FlowWorld&) = delete;

    pulley::InputState& input() { return world.GetServer<pulley::InputServer>().State(); }

    void Add(const std::string& id, const std::string& json) {
        library.AddSource(pulley::Template::Kind::Object, id, id + ".json", json);
    }
    void AddScene(const std::string& id, const std::string& json) {
        library.AddSource(pulley::Template::Kind::Scene, id, id + ".json", json);
    }
    pulley::GameObject& Build(const std::string& id) {
        library.CompileAll();
        return pulley::Instantiate(world, library.Get(id));
    }
    void BuildScene(const std::string& id) {
        library.CompileAll();
        pulley::BuildScene(world, library.GetScene(id));
    }
    /// Adds the game's own templates of content/templates/<folder>/ (ids "<folder>/<name>").
    void AddContent(const std::string& folder);
    /// Loads content/materials/<name>.json into the render server.
    void AddMaterials(const std::string& name);

    /// A tap (press, then release one frame later) at a screen point, fed from the next frame.
    void Tap(pulley::Vector2 screenPixels);
    /// A tap at the centre of an interface rectangle.
    void TapRect(const pulley::RectTransform& rect);

    void Frame() { stepper.Frame(); }
    /// Frames until `done` or `maxFrames`; returns whether `done` became true.
    template <class F>
    bool FramesUntil(F&& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frame();
        }
        return done();
    }
    void Frames(int count) { stepper.Frames(count); }

    /// A file of the data folder as it is now, or nullopt.
    std::optional<std::string> DataFile(const std::string& name) {
        const std::string path = kFlowDataFolder + "/" + name;
        return files.Exists(path) ? std::optional(files.ReadFile(path)) : std::nullopt;
    }
    /// Writes a file durably, as an earlier run would have left it.
    void PutDataFile(const std::string& name, const std::string& bytes) {
        auto stream = files.OpenForWrite(kFlowDataFolder + "/" + name);
        stream->Write(bytes);
        stream->Sync();
        stream->Close();
        files.SyncDirectory(kFlowDataFolder);
    }

    static pulley::GameObject& Find(pulley::GameObject& root, const std::string& path) {
        pulley::Transform* found = root.GetTransform().Find(path);
        if (found == nullptr) {
            throw std::logic_error("no object at " + path);
        }
        return found->GetGameObject();
    }
    template <class C>
    static C& Get(pulley::GameObject& root, const std::string& path) {
        C* component = Find(root, path).GetComponent<C>();
        if (component == nullptr) {
            throw std::logic_error("no such component at " + path);
        }
        return *component;
    }
    /// The root object named `name`, or throws.
    pulley::GameObject& Root(const std::string& name) const {
        for (pulley::GameObject* object : world.RootObjects()) {
            if (object->Name() == name) {
                return *object;
            }
        }
        throw std::logic_error("no root object " + name);
    }
    std::size_t CountNamed(const std::string& name) const {
        std::size_t count = 0;
        for (const pulley::GameObject* object : world.Objects()) {
            count += object->Name() == name && !object->IsRemovalQueued() ? 1 : 0;
        }
        return count;
    }

    pulley::MemoryFileSystem files;
    pulley::Settings settings = pulley::Settings::Empty();
    pulley::ComponentRegistry registry;
    pulley::ContentLibrary library{registry};
    pulley::World world;
    double frameSeconds;
    pulley::testing::Stepper stepper;
    pulley::ScriptedInput script;
};

/// A first scene for tests, laid out as content/scenes/first.json: the two graphs with the
/// market distribution, the managers (the level flow only when `withFlowManager`, so a test can
/// drive the start-up itself), the authored cameras and interface with the window manager, and
/// the given level list. Needs the "camera", "interface" and "flow" content.
struct FlowSceneSpec {
    std::vector<std::string> levels;
    bool withFlowManager = true;
};
std::string FlowSceneJson(const FlowSceneSpec& setup);

/// A level template whose LevelManager is switched off, so it never runs its first frame (no
/// lifts or crowd): it only carries the numbers the level host reads and a level camera.
std::string InertLevelJson(const std::string& name, int characterCount, int validateCount,
                           const std::string& scoreLimits = "[0, 0.5, 0.85]");

/// The game's own content folder (content/ of the source tree: $SKYQUEUE_SOURCE_DIR, else the
/// working directory).
inline std::filesystem::path SourceContentFolder() {
    return ::pulley::testing::SourceContentFolder();
}

} // namespace Talvo::PrototypeTemplate::testing
