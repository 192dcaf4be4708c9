/*
 * Turns game events into ordered calls on the coordinator, the game manager, the windows, the
 * sound and the camera. Control comes in through Start, the coordinator's status callback and the
 * public level methods, and each round ends in Reset, which prepares the next level. The level
 * number lives in DemoGraph's Level and changes only after an end window has closed, so the start
 * report, the end report and the windows of one round all refer to the same number.
 */
#include "template/flow/demo_flow_manager.h"

#include "base-kit/MarketDistributions/market_distribution_behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/level_manager.h"
#include "template/coordination/event_kit_config.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_pool_manager.h"
#include "template/flow/demo_ui_manager.h"
#include "template/flow/prototype_platform.h"
#include "template/flow/template_graph.h"
#include "template/progress/data_manager.h"
#include "template/progress/level.h"
#include "template/progress/sound_manager.h"
#include "template/progress/template_sounds.h"
#include "template/ui/lose_window.h"
#include "template/ui/win_window.h"

#include <exception>
#include <string>

namespace Talvo::PrototypeTemplate::Demo {

DemoFlowManager::DemoFlowManager() = default;
DemoFlowManager::~DemoFlowManager() = default;

void DemoFlowManager::Start() {
    Init();
}

// Both graphs come first because every later step reaches its service through them. The managers
// are initialised before the coordinator because its Ready status runs Reset, which already uses
// the game and window managers.
void DemoFlowManager::Init() {
    TemplateGraph::Init();
    DemoGraph::Init();
    DemoGraph::DemoGameManager().Init();
    DemoGraph::DemoUIManager().Init();
    DemoGraph::DemoPoolManager().Init();

    IGameCoordinator& coordinator = TemplateGraph::GameCoordinator();
    // Subscribing after the coordinator's Init would miss the Ready sent during it, and no first
    // level would be built.
    _statusSubscription =
        coordinator.SubscribeOnStatusChanged([this](GameCoordinatorInitializationStatus status) {
            GameCoordinatorStatusChanged(status);
        });
    const PrototypePlatform& platform = GetWorld().GetServer<PrototypePlatform>();
    coordinator.Init(EventKitConfig::GetPrototypeConfig(
        this, TemplateGraph::DeviceManager(), &TemplateGraph::MarketDistributionBehaviour(),
        std::string(PrototypeKey), std::string(IosStoreId), platform.DataFolder(),
        platform.Constants()));
    // Set after the first Reset has run inside the coordinator's Init, so IsStarted is still false
    // while the first level is being built.
    _startUpDone = true;
}

void DemoFlowManager::OnDestroy() {
    // The coordinator lives with the template graph, which may outlive this component.
    if (_statusSubscription && TemplateGraph::IsRegistered() && TemplateGraph::IsInitDone()) {
        TemplateGraph::GameCoordinator().UnsubscribeOnStatusChanged(*_statusSubscription);
    }
    _statusSubscription.reset();
}

// Every Ready leads to a Reset, so a repeated one would rebuild the level and reopen the menu.
void DemoFlowManager::GameCoordinatorStatusChanged(GameCoordinatorInitializationStatus status) {
    if (status == GameCoordinatorInitializationStatus::Ready) {
        Reset();
    }
}

// Uses the level number as it stands, so callers change it first.
void DemoFlowManager::Reset() {
    DemoGraph::DemoGameManager().Reset();
    DemoGraph::DemoUIManager().OpenMenu();
}

void DemoFlowManager::StartLevel() {
    TemplateGraph::GameCoordinator().StartLevel(DemoGraph::Level().Level());
    DemoGraph::DemoUIManager().GameStarted();
}

void DemoFlowManager::LevelWon(int score) {
    pulley::Log::Debug("Win");
    // The number reported is the level just played, because LevelUp waits for LevelWonClosed. The
    // stars are not part of the report, whose score is fixed at 0.
    TemplateGraph::GameCoordinator().EndLevel(
        GameReport(DemoGraph::Level().Level(), 0.0f, GameResultState::Win));
    // Without a current level the window shows 0 diamonds instead of dereferencing null.
    const LevelManager* level = DemoGraph::DemoGameManager().CurrentLevel();
    // One diamond was paid for each character delivered.
    DemoGraph::DemoUIManager().GetWinWindow().ShowResult(score,
                                                         level != nullptr ? level->Validated : 0);
    DemoGraph::DemoUIManager().OpenWinWindow();
    DemoGraph::SoundManager().PlaySound(TemplateSounds::Win);
    DemoGraph::DemoCameraManager().ZoomIn();
    DemoGraph::DemoCameraManager().DisplayStars(score);
}

void DemoFlowManager::LevelLost() {
    pulley::Log::Debug("Lose");
    TemplateGraph::GameCoordinator().EndLevel(
        GameReport(DemoGraph::Level().Level(), 0.0f, GameResultState::Lose));
    if (const LevelManager* level = DemoGraph::DemoGameManager().CurrentLevel()) {
        // A fallen lift takes precedence over the count: with 3 of 5 delivered the cause is
        // TooFewDelivered, but Overload if any lift fell.
        const auto cause = level->AnyLiftFell() ? LoseResultUI::Cause::Overload
                                                : LoseResultUI::Cause::TooFewDelivered;
        DemoGraph::DemoUIManager().GetLoseWindow().ShowResult(cause, level->Validated,
                                                              level->ValidateCount);
    }
    // The window opens even when there is no current level; only the ShowResult call is skipped
    // then.
    DemoGraph::DemoUIManager().OpenLoseWindow();
    DemoGraph::SoundManager().PlaySound(TemplateSounds::Lose);
    DemoGraph::DemoCameraManager().ZoomIn();
}

// Called before the matching closed method, so the star effects are removed before Reset builds
// the next level.
void DemoFlowManager::EndWindowStartClose() {
    DemoGraph::DemoCameraManager().ZoomOut();
}

// The order matters: LevelUp first, so that the save stores the new number and Reset builds that
// level. Saving first would store the level already won.
void DemoFlowManager::LevelWonClosed() {
    DemoGraph::Level().LevelUp();
    SaveProgress();
    Reset();
}

void DemoFlowManager::LevelLoseClosed() {
    DemoGraph::Level().ResetCurrentLevel();
    SaveProgress();
    Reset();
}

// Only exceptions derived from std::exception are absorbed; anything else passes through to the
// caller and skips its Reset.
void DemoFlowManager::SaveProgress() {
    // Without this the next level would never be built: the error would end the window's
    // closing notification before Reset.
    try {
        DemoGraph::ProtoDataManager().SaveData();
    } catch (const std::exception& e) {
        pulley::Log::Error(std::string("DemoFlowManager: the progress could not be saved (") +
                           e.what() + "); play goes on and the next end of level saves again");
    }
}

} // namespace Talvo::PrototypeTemplate::Demo
