/*
 * Keeps one graph per process in two statics, the registered instance and the init flag, and hands
 * out the services that instance owns. Awake fills the first static, Init builds the services and
 * raises the second, and the accessors reach the services through Get, which checks both.
 * OnDestroy of the registered instance undoes all of this, so a later graph has to go through
 * Awake and Init again.
 */
#include "template/flow/template_graph.h"

#include "base-kit/Devices/device_module.h"
#include "base-kit/MarketDistributions/market_distribution_behaviour.h"
#include "base-kit/Utils/precondition.h"
#include "engine/core/clock.h"
#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/device_server.h"
#include "template/coordination/game_coordinator_impl.h"
#include "template/flow/prototype_platform.h"

#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate {

pulley::Ref<TemplateGraph> TemplateGraph::_instance;
bool TemplateGraph::_initDone = false;

TemplateGraph::TemplateGraph() = default;
TemplateGraph::~TemplateGraph() = default;

void TemplateGraph::Describe(pulley::FieldTable<TemplateGraph>& fields) {
    fields.Field("_marketDistributionBehaviour", &TemplateGraph::_marketDistributionBehaviour);
}

void TemplateGraph::Awake() {
    if (_instance == nullptr) {
        _instance = this;
    } else if (_instance != this) {
        // A copy, for example in a scene loaded later: the first instance and its services stay.
        GetWorld().Destroy(GetGameObject());
        return;
    }
    GetWorld().MarkSurvivesSceneLoad(GetGameObject());
    GetWorld().GetClock().SetTargetFrameRate(TargetFrameRate);
}

void TemplateGraph::OnDestroy() {
    // A duplicate removed by Awake ends here too. Without this guard its removal would unregister
    // the first graph and clear the init flag.
    if (_instance != this) {
        return;
    }
    // The coordinator's routines run on components of this same removal batch, which all still
    // answer now; stop them before any of them is freed.
    _gameCoordinator.reset();
    // Drops only the graph's share: the manager lives on while another shared_ptr to it remains.
    _deviceManager.reset();
    _instance.Reset();
    // A later instance is a new graph: without this it would answer with services it never built.
    _initDone = false;
}

TemplateGraph& TemplateGraph::Get() {
    // Tested before the flag because both statics start out unset, and a missing instance is the
    // cause to report first.
    if (_instance == nullptr) {
        throw std::logic_error(std::string(NotInstantiatedMessage));
    }
    if (!_initDone) {
        throw std::logic_error(std::string(NotReadyMessage));
    }
    return *_instance;
}

Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour&
TemplateGraph::MarketDistributionBehaviour() {
    return *Get()._marketDistributionBehaviour;
}

// The reference is to the graph's own member, which OnDestroy empties; copy the shared_ptr to keep
// the manager longer.
const std::shared_ptr<Kit::BaseKit::Devices::DeviceManager>& TemplateGraph::DeviceManager() {
    return Get()._deviceManager;
}

IGameCoordinator& TemplateGraph::GameCoordinator() {
    return *Get()._gameCoordinator;
}

void TemplateGraph::Init() {
    if (_initDone) {
        throw std::logic_error(std::string(AlreadyInitMessage));
    }
    if (_instance == nullptr) {
        throw std::logic_error(std::string(NotInstantiatedMessage));
    }
    TemplateGraph& graph = *_instance;
    pulley::World& world = graph.GetWorld();
    Kit::BaseKit::Utils::Precondition::CheckNotNull(graph._marketDistributionBehaviour);
    const PrototypePlatform& platform = world.GetServer<PrototypePlatform>();

    const Kit::BaseKit::Devices::DeviceModule module(world.GetServer<pulley::DeviceServer>());
    // Both services stay in locals until the last step that can throw has passed, so a failure
    // leaves the members empty and the flag false.
    std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager =
        module.ProvideDeviceManager();
    graph._marketDistributionBehaviour->Init(deviceManager);
    auto coordinator = std::make_unique<GameCoordinatorImpl>(platform.CoordinatorPlatform());

    graph._deviceManager = std::move(deviceManager);
    graph._gameCoordinator = std::move(coordinator);
    _initDone = true;
}

bool TemplateGraph::IsRegistered() {
    return _instance != nullptr;
}

bool TemplateGraph::IsInitDone() {
    return _initDone;
}

// The services stay with the old instance until it is destroyed; its OnDestroy then returns early,
// since it is no longer the registered one.
void TemplateGraph::ResetForTests() {
    _instance.Reset();
    _initDone = false;
}

} // namespace Talvo::PrototypeTemplate
