// CurrencyWindow: the currency amount with its diamond, at the top right of the screen.
//
// The currency label waits 350 canvas units right of its shown place after Init and 300 after
// each closing. Opening slides it to 0 in 0.35 s, closing to 300 in 0.2 s (default ease); the
// window is Opened or Closed when the slide completes. The game never closes it, so the repeated
// Open of each menu is ignored.
//
// Authored fields: those of WindowImpl, "_currencyUI" (CurrencyUI). Needs a TweenServer in the
// world.
#pragma once

#include "template/ui/window_impl.h"

namespace Talvo::PrototypeTemplate {

class CurrencyUI;
class ICurrency;

class CurrencyWindow : public WindowImpl {
public:
    static constexpr float kParkedAfterInitX = 350.0f;
    static constexpr float kParkedAfterCloseX = 300.0f;

    static void Describe(pulley::FieldTable<CurrencyWindow>& fields);

    /// Checks `currency` (NullArgumentError "Object is null" for nullptr, before anything else),
    /// then: Closed (notifying a subscriber already present), binds the label to the currency
    /// (not owned) and parks the label at x = 350. Call once.
    void Init(ICurrency* currency);

protected:
    void OpenInternal() override;
    void CloseInternal() override;

private:
    pulley::Ref<CurrencyUI> _currencyUI;
    ICurrency* _currency = nullptr;
};

} // namespace Talvo::PrototypeTemplate
