// DemoGraph: the game's service graph: the five scene managers (flow, game, window, camera,
// pool) and the services Init builds (haptics, sound, the save store "proto_demo_data", the level
// counter "demo_level" and the currency "demo_currency"), handed out through static accessors.
//
// Life cycle: not created (every accessor throws NotInstantiatedMessage) -> registered, when its
// component awakes in the first scene (accessors throw NotReadyMessage) -> initialised by Init,
// which the level flow calls right after TemplateGraph::Init (accessors answer). Registration
// marks the object to survive scene loads; a second copy removes its whole object at creation
// and changes nothing. Unlike TemplateGraph it sets no frame rate.
//
// Authored fields: "_demoFlowManager", "_demoGameManager", "_demoUIManager",
// "_demoCameraManager", "_demoPoolManager" (references to the scene's managers). Init needs a
// DeviceServer, an AudioServer and a PrototypePlatform (template/flow/prototype_platform.h) in
// the world.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"

#include <memory>
#include <string_view>

namespace Talvo::PrototypeTemplate {
class ICurrency;
class IDataManager;
class IHapticManager;
class ILevel;
class ISoundManager;
} // namespace Talvo::PrototypeTemplate

namespace Talvo::PrototypeTemplate::Demo {

class DemoCameraManager;
class DemoFlowManager;
class DemoGameManager;
class DemoPoolManager;
class DemoUIManager;

class DemoGraph : public pulley::Behaviour {
public:
    static constexpr std::string_view NotInstantiatedMessage =
        "DemoGraph not instanciated. The DemoGraph must be attached to a game object of the very "
        "first scene of the app.";
    static constexpr std::string_view NotReadyMessage =
        "DemoGraph not ready. You should init the DemoGraph first.";
    static constexpr std::string_view AlreadyInitMessage = "DemoGraph already Init";
    /// The save store's file name (without the ".data" extension) and the counters' names.
    static constexpr std::string_view ProtoDataFileName = "proto_demo_data";
    static constexpr std::string_view LevelName = "demo_level";
    static constexpr std::string_view CurrencyName = "demo_currency";

    DemoGraph();
    ~DemoGraph() override;

    static void Describe(pulley::FieldTable<DemoGraph>& fields);

    /// The registered, initialised instance. Throws std::logic_error with NotInstantiatedMessage
    /// when none is registered, with NotReadyMessage before Init.
    static DemoGraph& Get();
    /// The accessors go through Get() and fail as it does. A manager reference the scene left
    /// empty (or whose object is gone) throws pulley::MissingReferenceError.
    static Demo::DemoFlowManager& DemoFlowManager();
    static Demo::DemoGameManager& DemoGameManager();
    static Demo::DemoUIManager& DemoUIManager();
    static Demo::DemoCameraManager& DemoCameraManager();
    static Demo::DemoPoolManager& DemoPoolManager();
    static IHapticManager& HapticManager();
    /// The player's sound switch and the game's sounds (loaded by Init).
    static ISoundManager& SoundManager();
    static IDataManager& ProtoDataManager();
    static ILevel& Level();
    static ICurrency& Currency();

    /// Builds haptics (from TemplateGraph::DeviceManager, enabled on iOS and Android, no minimum
    /// delay), sound (loading the prototype's and the game's sounds), the save store (which
    /// reads its file now), the level counter and the currency,
    /// each counter bound to the store. Throws std::logic_error with AlreadyInitMessage on a
    /// second call, with TemplateGraph's NotReadyMessage before TemplateGraph::Init (nothing is
    /// built then), with NotInstantiatedMessage without a registered instance. Errors of the
    /// services propagate and leave the graph not initialised. The managers are not touched.
    static void Init();

    static bool IsRegistered();
    static bool IsInitDone();

    /// Test only: forgets the instance and the init flag (see TemplateGraph::ResetForTests).
    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static pulley::Ref<DemoGraph> _instance;
    static bool _initDone;

    pulley::Ref<Demo::DemoFlowManager> _demoFlowManager;
    pulley::Ref<Demo::DemoGameManager> _demoGameManager;
    pulley::Ref<Demo::DemoUIManager> _demoUIManager;
    pulley::Ref<Demo::DemoCameraManager> _demoCameraManager;
    pulley::Ref<Demo::DemoPoolManager> _demoPoolManager;
    std::unique_ptr<IHapticManager> _hapticManager;
    std::unique_ptr<ISoundManager> _soundManager;
    std::unique_ptr<IDataManager> _protoDataManager;
    std::unique_ptr<ILevel> _level;
    std::unique_ptr<ICurrency> _currency;
};

} // namespace Talvo::PrototypeTemplate::Demo
