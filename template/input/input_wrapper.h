// InputWrapper: one view of a single pointer, whether the device has a touch screen or a mouse.
//
// Only the first touch counts; mouse button 0 stands for a touch. Every query reads the world's
// input state afresh (nothing is cached per frame), and the mouse is tested first: when its
// condition holds the touches are not looked at.
//
//   TouchStart  mouse button 0 went down this frame, or the first touch's phase is Began
//   Touching    mouse button 0 is held, or the first touch's phase is anything but Ended (a
//               cancelled touch still counts as touching)
//   TouchEnd    mouse button 0 went up this frame, or the first touch's phase is Ended (a
//               cancelled touch does not end)
//   NonUi...    the same and not OverUiElements, which is only asked when the first part holds
//
// OverUiElements asks the scene's interface event dispatcher whether the first touch's finger
// (or the mouse, when no touch is listed) is over an interface element. Without a dispatcher the
// answer is false. The class-wide flag _eventSystemActivated is set the first time a dispatcher
// is seen and never cleared; a dispatcher removed after that gives false as well.
//
// Every query needs an InputServer in the world (std::logic_error otherwise).
#pragma once

#include "engine/core/types.h"

namespace pulley {
class World;
}

namespace Talvo::PrototypeTemplate {

class InputWrapper {
public:
    InputWrapper() = delete;

    /// The pointer in screen pixels (origin bottom-left): the first touch's position while a
    /// touch is listed, else the mouse position. The platform layer keeps touches and the mouse
    /// apart, so this is where a touch screen's pointer is reported.
    static pulley::Vector2 Position(const pulley::World& world);
    static bool TouchStart(const pulley::World& world);
    static bool Touching(const pulley::World& world);
    static bool TouchEnd(const pulley::World& world);
    static bool NonUiTouchStart(const pulley::World& world);
    static bool NonUiTouching(const pulley::World& world);
    static bool NonUiTouchEnd(const pulley::World& world);
    static bool OverUiElements(const pulley::World& world);

    /// Whether a dispatcher has been seen by OverUiElements.
    static bool EventSystemActivated() { return _eventSystemActivated; }
    /// Forgets the dispatcher seen so far; for tests, which share the process-wide flag.
    static void ResetEventSystemActivatedForTesting() { _eventSystemActivated = false; }

private:
    static inline bool _eventSystemActivated = false;
};

} // namespace Talvo::PrototypeTemplate
