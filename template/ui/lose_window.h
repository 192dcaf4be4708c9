// LoseWindow: the end-of-level window shown after a lost level, with the "retry" button.
//
// Its panel drops in from 700 canvas units above (0.35 s) while the button pops up (OutBack);
// closing sends the panel back up and shrinks the button (0.2 s). The window is Opened or Closed
// when the button's tween completes. A closing started during the opening kills the opening's
// tweens (no Opened follows) and starts from wherever the panel is.
//
// Authored fields: those of WindowImpl, "_loseRect" (the panel's RectTransform), "_retryButton"
// (ButtonUI). Needs a TweenServer in the world.
#pragma once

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

protected:
    void OpenInternal() override;
    void CloseInternal() override;

private:
    pulley::Ref<pulley::RectTransform> _loseRect;
    pulley::Ref<ButtonUI> _retryButton;
};

} // namespace Talvo::PrototypeTemplate
