/*
 * Merges mouse button 0 and the first listed touch into a single pointer and answers questions
 * about it. Each query fetches the input state from the world's InputServer, and the NonUi queries
 * add the interface test of OverUiElements. The only state is a process-wide flag recording that
 * an event dispatcher has been seen.
 */
#include "template/input/input_wrapper.h"

#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/ui/ui_event_system.h"

namespace Talvo::PrototypeTemplate {

namespace {

const pulley::InputState& Input(const pulley::World& world) {
    return world.GetServer<pulley::InputServer>().State();
}

/// The first touch's phase, when a touch is listed.
const pulley::Touch* FirstTouch(const pulley::InputState& input) {
    // Touch 0 is read only when one is listed; on null the callers use the mouse or answer false.
    return input.TouchCount() > 0 ? &input.GetTouch(0) : nullptr;
}

} // namespace

pulley::Vector2 InputWrapper::Position(const pulley::World& world) {
    const pulley::InputState& input = Input(world);
    const pulley::Touch* touch = FirstTouch(input);
    // The touch wins here, the reverse of the state queries below, which test the mouse first.
    return touch != nullptr ? touch->position : input.MousePosition();
}

bool InputWrapper::TouchStart(const pulley::World& world) {
    const pulley::InputState& input = Input(world);
    if (input.GetMouseButtonDown(0)) {
        return true;
    }
    const pulley::Touch* touch = FirstTouch(input);
    return touch != nullptr && touch->phase == pulley::TouchPhase::Began;
}

bool InputWrapper::Touching(const pulley::World& world) {
    const pulley::InputState& input = Input(world);
    if (input.GetMouseButton(0)) {
        return true;
    }
    const pulley::Touch* touch = FirstTouch(input);
    // With the mouse idle, this turns false on the very frame TouchEnd turns true.
    return touch != nullptr && touch->phase != pulley::TouchPhase::Ended;
}

bool InputWrapper::TouchEnd(const pulley::World& world) {
    const pulley::InputState& input = Input(world);
    if (input.GetMouseButtonUp(0)) {
        return true;
    }
    const pulley::Touch* touch = FirstTouch(input);
    return touch != nullptr && touch->phase == pulley::TouchPhase::Ended;
}

bool InputWrapper::NonUiTouchStart(const pulley::World& world) {
    return TouchStart(world) && !OverUiElements(world);
}

// The interface test is repeated on each call, so a touch that began elsewhere stops counting
// while it passes over an element.
bool InputWrapper::NonUiTouching(const pulley::World& world) {
    return Touching(world) && !OverUiElements(world);
}

bool InputWrapper::NonUiTouchEnd(const pulley::World& world) {
    return TouchEnd(world) && !OverUiElements(world);
}

bool InputWrapper::OverUiElements(const pulley::World& world) {
    const pulley::UiEventSystem* dispatcher = pulley::UiEventSystem::Current(world);
    // The flag does not affect the answer: a null dispatcher gives false on both paths.
    if (!_eventSystemActivated) {
        if (dispatcher == nullptr) {
            return false;
        }
        _eventSystemActivated = true;
    }
    if (dispatcher == nullptr) {
        // Seen once and gone since: nothing can be under the pointer.
        return false;
    }
    const pulley::InputState& input = Input(world);
    if (const pulley::Touch* touch = FirstTouch(input)) {
        return dispatcher->IsPointerOverElement(touch->fingerId);
    }
    return dispatcher->IsPointerOverElement(pulley::UiEventSystem::kMousePointerId);
}

} // namespace Talvo::PrototypeTemplate
