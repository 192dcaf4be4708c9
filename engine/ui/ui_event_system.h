// UiEventSystem: the scene's interface event dispatcher: it answers pointer-over-interface
// questions and turns pointer presses into button presses.
//
// A scene may have none: Current() then returns nullptr, nothing asks the interface about
// pointers, and buttons never fire. With several, the most recently enabled one is current.
// Needs a UiServer in the world, and reads the pointers from the world's InputServer.
//
// Pointers are named by an id: -1 (kMousePointerId) for the mouse, a finger id for a touch.
// Answers are computed afresh from this frame's input state at each call, so a component's Update
// sees the pointer of this frame, whichever runs first.
//
// Presses (processed by the UiServer each frame in the Update phase, after every component's
// Update): when the frame lists any touch, each touch is a pointer (began = down, ended = up,
// cancelled = dropped without a press); otherwise mouse button 0 at the mouse position is. A
// button is pressed when a pointer goes down and comes up over it (see button.h).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"
#include "engine/ui/ui_server.h"

#include <utility>
#include <vector>

namespace pulley {

class Button;
class InputState;
class World;

class UiEventSystem : public Behaviour {
public:
    static constexpr int kMousePointerId = -1;

    /// The world's current event system, or nullptr when it has none (or no UiServer).
    static UiEventSystem* Current(const World& world);

    /// Whether the pointer hits any interface graphic now (see ui_server.h for what counts).
    /// A finger id with no touch listed this frame, or a world without an InputServer, gives
    /// false. For a finger id listed twice (an ended touch and a new one), the live touch counts.
    bool IsPointerOverElement(int pointerId) const;

    /// Every graphic under the screen point, top-most first.
    std::vector<UiRaycastHit> RaycastAll(Vector2 screenPointPixels) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiServer;

    void ProcessPointers(const InputState& input);
    void PointerDown(int pointerId, Vector2 positionPixels);
    void PointerUp(int pointerId, Vector2 positionPixels);
    void PointerCancel(int pointerId);
    /// Lets go of a button this system held down (its press count drops by one).
    static void Release(const Ref<Button>& button);
    /// The button that a press at the point would go to, or nullptr.
    Button* PressTargetAt(Vector2 positionPixels) const;

    std::vector<std::pair<int, Ref<Button>>> _pressed; // pointer id -> button held down
};

} // namespace pulley
