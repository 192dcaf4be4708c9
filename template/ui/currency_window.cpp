/*
 * Slides the currency label sideways into and out of its shown place. Init binds the label and
 * parks it away from that place. Opening and closing each start a tween, and its completion
 * reports the new state through WindowOpened or WindowClosed.
 */
#include "template/ui/currency_window.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/field_codec.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/currency.h"
#include "template/ui/currency_ui.h"
#include "template/ui/window_tweens.h"

namespace Talvo::PrototypeTemplate {

namespace {
constexpr float kOpenSeconds = 0.35f;
constexpr float kCloseSeconds = 0.2f;
} // namespace

using Kit::BaseKit::Utils::Precondition;

void CurrencyWindow::Describe(pulley::FieldTable<CurrencyWindow>& fields) {
    fields.Inherit<WindowImpl>().Field("_currencyUI", &CurrencyWindow::_currencyUI);
}

void CurrencyWindow::Init(ICurrency* currency) {
    Precondition::CheckNotNull(currency);
    WindowClosed();
    _currency = currency;
    _currencyUI->Init(currency);
    _currencyUI->Rect()->SetAnchoredPositionX(kParkedAfterInitX);
}

void CurrencyWindow::OpenInternal() {
    // A closing slide still under way would go on pulling the label toward 300 while this one
    // pulls it to 0.
    KillWindowTweens();
    detail::TweenAnchoredX(Tweens(), *_currencyUI->Rect(), 0.0f, kOpenSeconds, WindowTweenId())
        .OnComplete([this] { WindowOpened(); });
}

void CurrencyWindow::CloseInternal() {
    // An opening cut short must not complete later and report Opened for a window that is closing.
    KillWindowTweens();
    detail::TweenAnchoredX(Tweens(), *_currencyUI->Rect(), kParkedAfterCloseX, kCloseSeconds,
                           WindowTweenId())
        .OnComplete([this] { WindowClosed(); });
}

} // namespace Talvo::PrototypeTemplate
