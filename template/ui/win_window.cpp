/*
 * Moves the win panel and its button through the shared end-window helpers, while WindowImpl keeps
 * the status. Init has to run first, because Open is ignored until WindowClosed has stored Closed.
 * Each animation gets a callback that reports its end to WindowImpl.
 */
#include "template/ui/win_window.h"

#include "engine/ui/rect_transform.h"
#include "template/ui/button_ui.h"
#include "template/ui/end_window_motion.h"
#include "template/ui/win_result_ui.h"

namespace Talvo::PrototypeTemplate {

void WinWindow::Describe(pulley::FieldTable<WinWindow>& fields) {
    fields.Inherit<WindowImpl>()
        .Field("_winRect", &WinWindow::_winRect)
        .Field("_nextButton", &WinWindow::_nextButton)
        .Field("_result", &WinWindow::_result);
}

void WinWindow::Init() {
    WindowClosed();
    _nextButton->Init([this] { NextLevel(); });
    detail::ParkEndWindow(*_winRect, *_nextButton);
}

void WinWindow::NextLevel() {
    Close();
}

void WinWindow::ShowResult(int stars, int diamonds) {
    if (WinResultUI* result = _result.Get()) {
        result->Show(stars, diamonds);
    }
}

void WinWindow::OpenInternal() {
    KillWindowTweens();
    detail::OpenEndWindow(Tweens(), WindowTweenId(), *_winRect, *_nextButton,
                          [this] { WindowOpened(); });
}

void WinWindow::CloseInternal() {
    // An opening tween left running could still call WindowOpened and make the closing window
    // interactable again.
    KillWindowTweens();
    detail::CloseEndWindow(Tweens(), WindowTweenId(), *_winRect, *_nextButton,
                           [this] { WindowClosed(); });
}

} // namespace Talvo::PrototypeTemplate
