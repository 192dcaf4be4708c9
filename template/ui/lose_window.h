// LoseWindow: the end-of-level window shown after a lost level, with the "retry" button.
//
// Its panel drops in from 700 canvas units above (0.35 s) while the button pops up (OutBack);
// closing sends the panel back up and shrinks the button (0.2 s). The window is Opened or Closed
// when the button's tween completes. A closing started during the opening kills the opening's
// tweens (no Opened follows) and starts from wherever the panel is.
//
// What the window says of the level (ShowResult, before it opens) is its result panel's: what
// ended it and how many were delivered of how many needed (lose_result_ui.h).
//
// Authored fields: those of WindowImpl, "_loseRect" (the panel's RectTransform), "_retryButton"
// (ButtonUI), "_result" (LoseResultUI, optional). Needs a TweenServer in the world.
#pragma once

#include "template/ui/lose_result_ui.h"
#include "template/ui/window_impl.h"

namespace pulley {
class RectTransform;
}

namespace Talvo::PrototypeTemplate {

class ButtonUI;

class LoseWindow : public WindowImpl {
public:
    static void Describe(pulley::FieldTable<LoseWindow>& fields);

    /// Closed (notifying a subscriber already present), the button's action set to NextLevel,
    /// the panel parked at y = 700 and the button at scale 0. Call once.
    void Init();
    /// The button's action: Close().
    void NextLevel();
    /// Hands the level's result to the result panel, if there is one.
    void ShowResult(LoseResultUI::Cause cause, int delivered, int needed);

protected:
    void OpenInternal() override;
    void CloseInternal() override;

private:
    pulley::Ref<pulley::RectTransform> _loseRect;
    pulley::Ref<ButtonUI> _retryButton;
    pulley::Ref<LoseResultUI> _result;
};

} // namespace Talvo::PrototypeTemplate
