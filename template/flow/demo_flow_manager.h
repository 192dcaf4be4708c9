// DemoFlowManager: the conductor of the app. It starts the whole system on its first frame,
// builds the first level when the game coordinator is ready, reports each level's start and end
// to the coordinator, brings up the end windows and the star display, and once an end window has
// closed advances (win) or keeps (loss) the level number, saves the progress and builds the
// next level object.
//
// Start-up, in the Start of its first frame: TemplateGraph::Init, DemoGraph::Init, the game
// manager's Init, the window manager's Init, the pool manager's Init, the subscription to the
// coordinator's status, then the coordinator's Init with the prototype configuration (prototype
// key "skyqueue", iOS store id "1470258369", this component as the host of the kit's routines).
// The coordinator reports Ready before its Init returns, so the first level is built and the
// menu opens within that first frame. A failing step is logged and the later ones do not run.
//
// Phases (no state of its own): starting -> menu (Reset: level built, menu open) -> playing
// (StartLevel) -> end window (LevelWon / LevelLost) -> the window's button: EndWindowStartClose,
// then LevelWonClosed / LevelLoseClosed -> menu. The progress file is written only when an end
// window has closed, so leaving during the win window replays the level; a write that fails (a
// full disk) is logged and play goes on, the progress kept in memory for the next save.
//
// Every service is reached through the graphs' accessors; nothing is authored on it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "template/coordination/game_coordinator.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Talvo::PrototypeTemplate::Demo {

class DemoFlowManager : public pulley::Behaviour {
public:
    static constexpr std::string_view PrototypeKey = "skyqueue";
    static constexpr std::string_view IosStoreId = "1470258369";

    DemoFlowManager();
    ~DemoFlowManager() override;

    /// The player's first press in a level (the character launcher): the coordinator reports
    /// the start of the current level number, and the tutorial window closes.
    void StartLevel();
    /// The level ended with enough characters delivered; `score` is the star count 1 to 3.
    /// Logs "Win", reports a win of the current level (score 0 in the report), opens the win
    /// window with the stars and the diamonds the level earned, and shows `score` stars.
    void LevelWon(int score);
    /// The level was lost (too few delivered, or a lift fell): logs "Lose", reports a loss and
    /// opens the lose window, which says which of the two it was and the delivered count.
    void LevelLost();
    /// The win or lose window starts closing: the camera zooms out.
    void EndWindowStartClose();
    /// The win window has closed: next level number, save, new level and menu.
    void LevelWonClosed();
    /// The lose window has closed: same level number (progression back to 0), save, the same
    /// level rebuilt and menu.
    void LevelLoseClosed();

    /// Whether the start-up of the first frame has run to its end.
    bool IsStarted() const { return _startUpDone; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    /// The start-up described above.
    void Init();
    /// Ready -> Reset; the other statuses are ignored.
    void GameCoordinatorStatusChanged(GameCoordinatorInitializationStatus status);
    /// Rebuilds the level for the current level number and opens the menu.
    void Reset();
    /// Writes the progress store; a failing disk is logged and play goes on from memory.
    static void SaveProgress();

    std::optional<pulley::SubscriptionId> _statusSubscription;
    bool _startUpDone = false;
};

} // namespace Talvo::PrototypeTemplate::Demo
