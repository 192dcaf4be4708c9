/*
 * Runs the lose window's two motions through the shared end-window helpers and hands the level's
 * result to an optional panel. The opened and closed reports are made in the callbacks passed to
 * those helpers, not in the calls that start the motion. Init comes first, since it wires the
 * button and parks the panel.
 */
#include "template/ui/lose_window.h"

#include "engine/ui/rect_transform.h"
#include "template/ui/button_ui.h"
#include "template/ui/end_window_motion.h"

namespace Talvo::PrototypeTemplate {

void LoseWindow::Describe(pulley::FieldTable<LoseWindow>& fields) {
    fields.Inherit<WindowImpl>()
        .Field("_loseRect", &LoseWindow::_loseRect)
        .Field("_retryButton", &LoseWindow::_retryButton)
        .Field("_result", &LoseWindow::_result);
}

void LoseWindow::Init() {
    WindowClosed();
    _retryButton->Init([this] { NextLevel(); });
    detail::ParkEndWindow(*_loseRect, *_retryButton);
}

void LoseWindow::NextLevel() {
    Close();
}

void LoseWindow::ShowResult(LoseResultUI::Cause cause, int delivered, int needed) {
    if (LoseResultUI* result = _result.Get()) {
        result->Show(cause, delivered, needed);
    }
}

void LoseWindow::OpenInternal() {
    // An unfinished closing would otherwise go on moving the same panel and button against this
    // opening.
    KillWindowTweens();
    detail::OpenEndWindow(Tweens(), WindowTweenId(), *_loseRect, *_retryButton,
                          [this] { WindowOpened(); });
}

void LoseWindow::CloseInternal() {
    KillWindowTweens();
    detail::CloseEndWindow(Tweens(), WindowTweenId(), *_loseRect, *_retryButton,
                           [this] { WindowClosed(); });
}

} // namespace Talvo::PrototypeTemplate
