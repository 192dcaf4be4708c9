/*
 * Steers the game's windows for the level flow and passes the closing of the two end windows back
 * to it. Requests come in through OpenMenu, GameStarted and the two end-window openers; answers go
 * out from the visibility callbacks to DemoFlowManager, reached through DemoGraph. DemoGraph::Init
 * has to run before Init here, since the currency and the level counter are fetched from it. The
 * two subscription ids mark Init as done and later let OnDestroy detach the callbacks.
 */
#include "template/flow/demo_ui_manager.h"

#include "engine/core/field_codec.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_graph.h"
#include "template/ui/currency_window.h"
#include "template/ui/level_window.h"
#include "template/ui/lose_window.h"
#include "template/ui/tuto_window.h"
#include "template/ui/win_window.h"

#include <stdexcept>

namespace Talvo::PrototypeTemplate::Demo {

DemoUIManager::DemoUIManager() = default;
DemoUIManager::~DemoUIManager() = default;

void DemoUIManager::Describe(pulley::FieldTable<DemoUIManager>& fields) {
    fields.Field("_currencyWindow", &DemoUIManager::_currencyWindow)
        .Field("_tutoWindow", &DemoUIManager::_tutoWindow)
        .Field("_levelWindow", &DemoUIManager::_levelWindow)
        .Field("_winWindow", &DemoUIManager::_winWindow)
        .Field("_loseWindow", &DemoUIManager::_loseWindow);
}

void DemoUIManager::Init() {
    // The ids double as the Init flag: if one is set, a callback is already attached, and
    // attaching it again would report each closing twice.
    if (_winSubscription || _loseSubscription) {
        throw std::logic_error("DemoUIManager already Init");
    }
    _currencyWindow->Init(&DemoGraph::Currency());
    _tutoWindow->Init();
    _levelWindow->Init(&DemoGraph::Level());
    _winWindow->Init();
    _loseWindow->Init();
    _winSubscription = _winWindow->SubscribeOnVisibilityStatusChanged(
        [this](IWindow& window) { WinWindowVisibilityChanged(window); });
    _loseSubscription = _loseWindow->SubscribeOnVisibilityStatusChanged(
        [this](IWindow& window) { LoseWindowVisibilityChanged(window); });
}

void DemoUIManager::OpenMenu() {
    _currencyWindow->Open();
    _tutoWindow->Open();
    _levelWindow->Open();
}

void DemoUIManager::GameStarted() {
    // The currency and level windows stay open during play.
    _tutoWindow->Close();
}

void DemoUIManager::OpenWinWindow() {
    // OpenMenu opens the level window again; the currency window is left as it is.
    _levelWindow->Close();
    _winWindow->Open();
}

void DemoUIManager::OpenLoseWindow() {
    _levelWindow->Close();
    _loseWindow->Open();
}

void DemoUIManager::WinWindowVisibilityChanged(IWindow& window) {
    // A win travels from OpenWinWindow to Closing and EndWindowStartClose, then to Closed and
    // LevelWonClosed. The status is read from the window because the callback carries none of its
    // own.
    switch (window.VisibilityStatus()) {
    case WindowVisibilityStatus::Closing:
        DemoGraph::DemoFlowManager().EndWindowStartClose();
        break;
    case WindowVisibilityStatus::Closed:
        DemoGraph::DemoFlowManager().LevelWonClosed();
        break;
    case WindowVisibilityStatus::Opening:
    case WindowVisibilityStatus::Opened:
        break;
    }
}

void DemoUIManager::LoseWindowVisibilityChanged(IWindow& window) {
    // The start of closing is reported just as for the win window; only the Closed case tells a
    // lost level from a won one.
    switch (window.VisibilityStatus()) {
    case WindowVisibilityStatus::Closing:
        DemoGraph::DemoFlowManager().EndWindowStartClose();
        break;
    case WindowVisibilityStatus::Closed:
        DemoGraph::DemoFlowManager().LevelLoseClosed();
        break;
    case WindowVisibilityStatus::Opening:
    case WindowVisibilityStatus::Opened:
        break;
    }
}

CurrencyWindow& DemoUIManager::GetCurrencyWindow() const {
    return *_currencyWindow;
}

TutoWindow& DemoUIManager::GetTutoWindow() const {
    return *_tutoWindow;
}

LevelWindow& DemoUIManager::GetLevelWindow() const {
    return *_levelWindow;
}

WinWindow& DemoUIManager::GetWinWindow() const {
    return *_winWindow;
}

LoseWindow& DemoUIManager::GetLoseWindow() const {
    return *_loseWindow;
}

// Get is used here instead of a dereference, so a window that is already gone gives null and is
// skipped rather than throwing MissingReferenceError. The ids are tested too, because they are
// empty when Init never ran.
void DemoUIManager::OnDestroy() {
    // The windows may outlive this manager (another removal batch): they must not call it.
    if (WinWindow* win = _winWindow.Get(); win != nullptr && _winSubscription) {
        win->UnsubscribeOnVisibilityStatusChanged(*_winSubscription);
    }
    if (LoseWindow* lose = _loseWindow.Get(); lose != nullptr && _loseSubscription) {
        lose->UnsubscribeOnVisibilityStatusChanged(*_loseSubscription);
    }
}

} // namespace Talvo::PrototypeTemplate::Demo
