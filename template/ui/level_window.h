// LevelWindow: the level numbers with the progress bar, at the top of the screen.
//
// The progress display waits 350 canvas units above its shown place after Init and 300 after
// each closing, so the first opening slides in from 350 and later ones from 300. Opening slides
// it to 0 in 0.35 s, closing to 300 in 0.2 s (default ease); the window is Opened or Closed when
// the slide completes.
//
// Authored fields: those of WindowImpl, "_levelProgressUI" (LevelProgressUI). Needs a
// TweenServer in the world.
#pragma once

#include "template/ui/window_impl.h"

namespace Talvo::PrototypeTemplate {

class ILevel;
class LevelProgressUI;

class LevelWindow : public WindowImpl {
public:
    static constexpr float kParkedAfterInitY = 350.0f;
    static constexpr float kParkedAfterCloseY = 300.0f;

    static void Describe(pulley::FieldTable<LevelWindow>& fields);

    /// Checks `level` (NullArgumentError "Object is null" for nullptr, before anything else),
    /// then: Closed (notifying a subscriber already present), binds the progress display to the
    /// counter (not owned) and parks the display at y = 350. Call once.
    void Init(ILevel* level);

protected:
    void OpenInternal() override;
    void CloseInternal() override;

private:
    pulley::Ref<LevelProgressUI> _levelProgressUI;
    ILevel* _level = nullptr;
};

} // namespace Talvo::PrototypeTemplate
