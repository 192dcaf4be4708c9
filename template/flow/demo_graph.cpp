/*
 * Keeps one scene component in static state and hands out its managers and services from anywhere
 * in the game. Awake claims the _instance slot, Init fills the service members, and Get checks
 * both static values before a manager or service is handed out. TemplateGraph has to be
 * initialised before Init, since the haptic service takes its device manager. OnDestroy clears
 * both values, so the cycle can start again with another instance.
 */
#include "template/flow/demo_graph.h"

#include "engine/audio/audio_server.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/device_server.h"
#include "game/game_sounds.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_pool_manager.h"
#include "template/flow/demo_ui_manager.h"
#include "template/flow/prototype_platform.h"
#include "template/flow/template_graph.h"
#include "template/progress/currency_impl.h"
#include "template/progress/data_manager_impl.h"
#include "template/progress/haptic_manager_impl.h"
#include "template/progress/level_impl.h"
#include "template/progress/saved_value.h"
#include "template/progress/sound_manager_impl.h"
#include "template/progress/template_sounds.h"

#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate::Demo {

pulley::Ref<DemoGraph> DemoGraph::_instance;
bool DemoGraph::_initDone = false;

DemoGraph::DemoGraph() = default;
DemoGraph::~DemoGraph() = default;

void DemoGraph::Describe(pulley::FieldTable<DemoGraph>& fields) {
    // Only the manager references come from authored data; the services are built in Init and so
    // are not listed here.
    fields.Field("_demoFlowManager", &DemoGraph::_demoFlowManager)
        .Field("_demoGameManager", &DemoGraph::_demoGameManager)
        .Field("_demoUIManager", &DemoGraph::_demoUIManager)
        .Field("_demoCameraManager", &DemoGraph::_demoCameraManager)
        .Field("_demoPoolManager", &DemoGraph::_demoPoolManager);
}

void DemoGraph::Awake() {
    if (_instance == nullptr) {
        _instance = this;
    } else if (_instance != this) {
        GetWorld().Destroy(GetGameObject());
        // Without this return the duplicate would go on to be marked as surviving scene loads.
        return;
    }
    GetWorld().MarkSurvivesSceneLoad(GetGameObject());
}

void DemoGraph::OnDestroy() {
    // A duplicate, or an instance already forgotten by ResetForTests, ends here; without the check
    // its removal would shut down whichever graph is registered.
    if (_instance != this) {
        return;
    }
    _instance.Reset();
    // The services went with the instance: a graph registered later (a new world, in tests and
    // tools that run several in one process) builds its own and must not answer before its Init.
    _initDone = false;
}

DemoGraph& DemoGraph::Get() {
    // Registration is tested first, so a missing component is reported as such and not as a
    // forgotten Init.
    if (_instance == nullptr) {
        throw std::logic_error(std::string(NotInstantiatedMessage));
    }
    if (!_initDone) {
        throw std::logic_error(std::string(NotReadyMessage));
    }
    return *_instance;
}

Demo::DemoFlowManager& DemoGraph::DemoFlowManager() {
    return *Get()._demoFlowManager;
}

Demo::DemoGameManager& DemoGraph::DemoGameManager() {
    return *Get()._demoGameManager;
}

Demo::DemoUIManager& DemoGraph::DemoUIManager() {
    return *Get()._demoUIManager;
}

Demo::DemoCameraManager& DemoGraph::DemoCameraManager() {
    return *Get()._demoCameraManager;
}

Demo::DemoPoolManager& DemoGraph::DemoPoolManager() {
    return *Get()._demoPoolManager;
}

IHapticManager& DemoGraph::HapticManager() {
    return *Get()._hapticManager;
}

ISoundManager& DemoGraph::SoundManager() {
    return *Get()._soundManager;
}

IDataManager& DemoGraph::ProtoDataManager() {
    return *Get()._protoDataManager;
}

ILevel& DemoGraph::Level() {
    return *Get()._level;
}

ICurrency& DemoGraph::Currency() {
    return *Get()._currency;
}

void DemoGraph::Init() {
    if (_initDone) {
        throw std::logic_error(std::string(AlreadyInitMessage));
    }
    if (_instance == nullptr) {
        throw std::logic_error(std::string(NotInstantiatedMessage));
    }
    DemoGraph& graph = *_instance;
    // Read first: before TemplateGraph::Init this throws its "not ready" and nothing is built.
    const std::shared_ptr<Kit::BaseKit::Devices::DeviceManager>& deviceManager =
        TemplateGraph::DeviceManager();
    pulley::World& world = graph.GetWorld();
    const PrototypePlatform& platform = world.GetServer<PrototypePlatform>();
    pulley::DeviceServer& device = world.GetServer<pulley::DeviceServer>();
    pulley::AudioServer& audio = world.GetServer<pulley::AudioServer>();

    // Everything is built in locals first: an exception from any step below destroys them and
    // leaves the members and _initDone untouched, so Init can be called again.
    auto hapticManager = std::make_unique<HapticManagerImpl>(
        deviceManager, true, true, 0.0f, device.Haptics(), world.GetClock(), platform.DataFolder());
    // The prototype's sounds come first and the game's follow, joined because SoundManagerImpl
    // takes a single list.
    std::vector<std::string_view> sounds(TemplateSounds::All.begin(), TemplateSounds::All.end());
    sounds.insert(sounds.end(), GameSounds::All.begin(), GameSounds::All.end());
    auto soundManager = std::make_unique<SoundManagerImpl>(audio, platform.DataFolder(), sounds);
    auto protoDataManager =
        std::make_unique<DataManagerImpl>(std::string(ProtoDataFileName), platform.DataFolder());
    auto level = std::make_unique<LevelImpl>(std::string(LevelName));
    // The game's levels are numbered from 0: a negative saved number has no level to play.
    detail::SetAsideSavedIntBelow(protoDataManager.get(), level->LevelKey(), 0, "a level number");
    // The order matters: the saved number is checked in the store before the counter is attached
    // to it.
    level->Init(protoDataManager.get());
    auto currency = std::make_unique<CurrencyImpl>(std::string(CurrencyName));
    currency->Init(protoDataManager.get());

    // The level counter and the currency were given the raw address of the store. Moving a
    // unique_ptr hands over ownership without relocating the object, so that address stays good.
    // _protoDataManager is declared before _level and _currency, so it is also destroyed after
    // them.
    graph._hapticManager = std::move(hapticManager);
    graph._soundManager = std::move(soundManager);
    graph._protoDataManager = std::move(protoDataManager);
    graph._level = std::move(level);
    graph._currency = std::move(currency);
    // Set last: until here Get keeps refusing with NotReadyMessage, even for calls made while the
    // services are being built.
    _initDone = true;
}

bool DemoGraph::IsRegistered() {
    return _instance != nullptr;
}

bool DemoGraph::IsInitDone() {
    return _initDone;
}

void DemoGraph::ResetForTests() {
    // Only the static state is dropped. The component keeps its services until its object is
    // destroyed, and its OnDestroy then no longer finds itself in _instance and changes nothing.
    _instance.Reset();
    _initDone = false;
}

} // namespace Talvo::PrototypeTemplate::Demo
