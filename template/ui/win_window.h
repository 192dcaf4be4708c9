// WinWindow: the end-of-level window shown after a won level, with the "next" button.
//
// Its panel drops in from 700 canvas units above (0.35 s) while the button pops up (OutBack);
// closing sends the panel back up and shrinks the button (0.2 s). The window is Opened or Closed
// when the button's tween completes. A closing started during the opening kills the opening's
// tweens (no Opened follows) and starts from wherever the panel is.
//
// What the window says of the level (ShowResult, before it opens) is its result panel's: the
// stars earned and the diamonds gained (win_result_ui.h).
//
// Authored fields: those of WindowImpl, "_winRect" (the panel's RectTransform), "_nextButton"
// (ButtonUI), "_result" (WinResultUI, optional). Needs a TweenServer in the world.
#pragma once

#include "template/ui/window_impl.h"

namespace pulley {
class RectTransform;
}

namespace Talvo::PrototypeTemplate {

class ButtonUI;
class WinResultUI;

class WinWindow : public WindowImpl {
public:
    static void Describe(pulley::FieldTable<WinWindow>& fields);

    /// Closed (notifying a subscriber already present), the button's action set to NextLevel,
    /// the panel parked at y = 700 and the button at scale 0. Call once.
    void Init();
    /// The button's action: Close().
    void NextLevel();
    /// Hands the level's result to the result panel, if there is one.
    void ShowResult(int stars, int diamonds);

protected:
    void OpenInternal() override;
    void CloseInternal() override;

private:
    pulley::Ref<pulley::RectTransform> _winRect;
    pulley::Ref<ButtonUI> _nextButton;
    pulley::Ref<WinResultUI> _result;
};

} // namespace Talvo::PrototypeTemplate
