// DemoUIManager: the window manager. It initialises the five windows at start-up, opens and
// closes them for the level flow, and tells the level flow when the win or lose window starts
// closing (EndWindowStartClose) and when it has closed (LevelWonClosed / LevelLoseClosed).
//
// Init, in order: currency window (with DemoGraph::Currency), tutorial window, level window
// (with DemoGraph::Level), win window, lose window, then the subscriptions to the win and the
// lose window; so the Closed notifications the windows' Init sends reach nobody. A second press
// of an end window's button finds it Closing and is ignored, so each closing reports once.
//
// Authored fields: "_currencyWindow", "_tutoWindow", "_levelWindow", "_winWindow",
// "_loseWindow" (the scene's windows).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/notification.h"
#include "engine/core/ref.h"

#include <optional>

namespace Talvo::PrototypeTemplate {
class CurrencyWindow;
class IWindow;
class LevelWindow;
class LoseWindow;
class TutoWindow;
class WinWindow;
} // namespace Talvo::PrototypeTemplate

namespace Talvo::PrototypeTemplate::Demo {

class DemoUIManager : public pulley::Behaviour {
public:
    DemoUIManager();
    ~DemoUIManager() override;

    static void Describe(pulley::FieldTable<DemoUIManager>& fields);

    /// See the header comment. Throws std::logic_error on a second call (each window's Init and
    /// its button's action may run only once).
    void Init();
    /// Opens the currency, tutorial and level windows, in this order.
    void OpenMenu();
    /// A level started: the tutorial window closes.
    void GameStarted();
    /// Closes the level window, then opens the win window.
    void OpenWinWindow();
    /// Closes the level window, then opens the lose window.
    void OpenLoseWindow();
    /// The subscribers: Closing -> EndWindowStartClose, Closed -> LevelWonClosed (win window) or
    /// LevelLoseClosed (lose window); Opening and Opened are ignored.
    void WinWindowVisibilityChanged(IWindow& window);
    void LoseWindowVisibilityChanged(IWindow& window);

    /// The authored windows (pulley::MissingReferenceError when one is missing).
    CurrencyWindow& GetCurrencyWindow() const;
    TutoWindow& GetTutoWindow() const;
    LevelWindow& GetLevelWindow() const;
    WinWindow& GetWinWindow() const;
    LoseWindow& GetLoseWindow() const;

protected:
    void OnDestroy() override;

private:
    pulley::Ref<CurrencyWindow> _currencyWindow;
    pulley::Ref<TutoWindow> _tutoWindow;
    pulley::Ref<LevelWindow> _levelWindow;
    pulley::Ref<WinWindow> _winWindow;
    pulley::Ref<LoseWindow> _loseWindow;
    std::optional<pulley::SubscriptionId> _winSubscription;
    std::optional<pulley::SubscriptionId> _loseSubscription;
};

} // namespace Talvo::PrototypeTemplate::Demo
