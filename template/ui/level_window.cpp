/*
 * Slides the level progress display vertically into and out of its shown place. Init binds the
 * display to the level counter and parks it. Opening and closing each replace any running slide
 * with a new one, and the window's state changes only when that slide completes.
 */
#include "template/ui/level_window.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/field_codec.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/level.h"
#include "template/ui/level_progress_ui.h"
#include "template/ui/window_tweens.h"

namespace Talvo::PrototypeTemplate {

namespace {
constexpr float kOpenSeconds = 0.35f;
constexpr float kCloseSeconds = 0.2f;
} // namespace

using Kit::BaseKit::Utils::Precondition;

void LevelWindow::Describe(pulley::FieldTable<LevelWindow>& fields) {
    fields.Inherit<WindowImpl>().Field("_levelProgressUI", &LevelWindow::_levelProgressUI);
}

void LevelWindow::Init(ILevel* level) {
    Precondition::CheckNotNull(level);
    // Comes after the null check, so a rejected level notifies nobody. A subscriber told here
    // finds the display not yet bound by this call.
    WindowClosed();
    _level = level;
    _levelProgressUI->Init(level);
    _levelProgressUI->Rect()->SetAnchoredPositionY(kParkedAfterInitY);
}

void LevelWindow::OpenInternal() {
    KillWindowTweens();
    detail::TweenAnchoredY(Tweens(), *_levelProgressUI->Rect(), 0.0f, kOpenSeconds, WindowTweenId())
        .OnComplete([this] { WindowOpened(); });
}

void LevelWindow::CloseInternal() {
    // Without this, an opening still in progress would compete for the same Y position and could
    // report Opened during the close.
    KillWindowTweens();
    detail::TweenAnchoredY(Tweens(), *_levelProgressUI->Rect(), kParkedAfterCloseY, kCloseSeconds,
                           WindowTweenId())
        .OnComplete([this] { WindowClosed(); });
}

} // namespace Talvo::PrototypeTemplate
