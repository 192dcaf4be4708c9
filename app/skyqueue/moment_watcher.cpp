#include "app/skyqueue/moment_watcher.h"

#include "engine/core/world.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/ui/lose_window.h"
#include "template/ui/win_window.h"

namespace skyqueue {

namespace {

using Talvo::PrototypeTemplate::WindowImpl;
using Talvo::PrototypeTemplate::WindowVisibilityStatus;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

/// Flights at once that read as "launching" rather than a stray character.
constexpr int kLaunchFlights = 4;

/// Game seconds from first sight to the shot: the first flights get well off the ground, the
/// "+N" label pops in over about 0.3 s, the shards need half a second to spread. An end window
/// is "opened" once it has slid in (0.35 s after the level ended); the win window's third star
/// has popped and its diamonds have counted up 1.4 s after the end. Its shot comes before the
/// built-in player's tap on it (the run holds the player once the window is up).
double SettleSeconds(Moment moment) {
    switch (moment) {
    case Moment::Launch:
        return 0.3;
    case Moment::Leave:
        return 0.35;
    case Moment::Fall:
        return 0.6;
    case Moment::Win:
        return 1.2;
    case Moment::Lose:
        return 0.1;
    }
    return 0.0;
}

} // namespace

MomentWatcher::MomentWatcher(pulley::World& world, Moment moment)
    : _world(world)
    , _moment(moment) {}

bool MomentWatcher::HappeningNow() const {
    if (!DemoGraph::IsInitDone()) {
        return false;
    }
    if (_moment == Moment::Win || _moment == Moment::Lose) {
        auto& ui = DemoGraph::DemoUIManager();
        const WindowImpl* window = _moment == Moment::Win
                                       ? static_cast<const WindowImpl*>(&ui.GetWinWindow())
                                       : &ui.GetLoseWindow();
        return window->VisibilityStatus() == WindowVisibilityStatus::Opened;
    }
    const LevelManager* level = DemoGraph::DemoGameManager().CurrentLevel();
    if (level == nullptr) {
        return false;
    }
    if (_moment == Moment::Launch) {
        return level->Launcher().InFlightCount() >= kLaunchFlights;
    }
    for (const LiftManager* lift : level->Launcher().Lifts()) {
        if (lift == nullptr) {
            continue;
        }
        if (_moment == Moment::Fall && lift->HasFallen()) {
            return true;
        }
        if (_moment == Moment::Leave && lift->StateLift == LiftManager::LiftState::Validated &&
            lift->Weight() > 0.0f && !lift->HasFallen()) {
            return true;
        }
    }
    return false;
}

bool MomentWatcher::AfterFrame() {
    const double now = _world.GetClock().TimeAsDouble();
    if (!_seenAtSeconds && HappeningNow()) {
        _seenAtSeconds = now;
    }
    _settled = _seenAtSeconds && now - *_seenAtSeconds >= SettleSeconds(_moment) - 1e-9;
    return _settled;
}

} // namespace skyqueue
