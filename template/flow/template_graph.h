// TemplateGraph: the prototype layer's service graph: the device manager, the market
// distribution and the game coordinator, handed out through static accessors.
//
// Life cycle: not created (every accessor throws NotInstantiatedMessage) -> registered, when its
// component awakes in the first scene (accessors throw NotReadyMessage) -> initialised by Init,
// which the level flow calls on its first frame (accessors answer). There is no way back while
// the instance lives. Registration marks the object to survive scene loads and sets the target
// frame rate to 60; a second copy removes its whole object at creation and changes nothing.
//
// Authored field: "_marketDistributionBehaviour" (the scene's MarketDistributionBehaviour).
// Init needs a DeviceServer and a PrototypePlatform (template/flow/prototype_platform.h) in the
// world.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"

#include <memory>
#include <string_view>

namespace Talvo::Kit::BaseKit::Devices {
class DeviceManager;
}
namespace Talvo::Kit::BaseKit::MarketDistributions {
class MarketDistributionBehaviour;
}

namespace Talvo::PrototypeTemplate {

class IGameCoordinator;

class TemplateGraph : public pulley::Behaviour {
public:
    static constexpr std::string_view NotInstantiatedMessage =
        "TemplateGraph not instanciated. The TemplateGraph must be attached to a game object of "
        "the very first scene of the app.";
    static constexpr std::string_view NotReadyMessage =
        "TemplateGraph not ready. You should init the TemplateGraph first.";
    static constexpr std::string_view AlreadyInitMessage = "TemplateGraph already Init";
    /// Frames per second the app aims for once a graph has registered.
    static constexpr int TargetFrameRate = 60;

    TemplateGraph();
    ~TemplateGraph() override;

    static void Describe(pulley::FieldTable<TemplateGraph>& fields);

    /// The registered, initialised instance. Throws std::logic_error with NotInstantiatedMessage
    /// when none is registered, with NotReadyMessage before Init.
    static TemplateGraph& Get();
    /// The accessors go through Get() and fail as it does.
    static Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour&
    MarketDistributionBehaviour();
    static const std::shared_ptr<Kit::BaseKit::Devices::DeviceManager>& DeviceManager();
    static IGameCoordinator& GameCoordinator();

    /// Builds the device manager (DeviceModule over the world's DeviceServer), initialises the
    /// market distribution with it and constructs the game coordinator (not initialised: the
    /// level flow does that). Throws std::logic_error with AlreadyInitMessage on a second call
    /// (the first call's services stay), with NotInstantiatedMessage without a registered
    /// instance. Errors of the services propagate and leave the graph not initialised.
    static void Init();

    /// Whether an instance is registered and whether Init has run (for tests and tools).
    static bool IsRegistered();
    static bool IsInitDone();

    /// Test only: forgets the instance and the init flag, which otherwise live as long as the
    /// program, so that each test can build its own first scene. Never called by the game.
    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static pulley::Ref<TemplateGraph> _instance;
    static bool _initDone;

    pulley::Ref<Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour>
        _marketDistributionBehaviour;
    std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> _deviceManager;
    std::unique_ptr<IGameCoordinator> _gameCoordinator;
};

} // namespace Talvo::PrototypeTemplate
