/*
 * Turns the frame's touches or mouse button into button clicks. PointerDown records the pointer
 * and button in _pressed and raises the button's press count; PointerUp removes that entry, lowers
 * the count and clicks if the pointer is still over the same button. PointerCancel and OnDisable
 * undo a press without a click. Presses, releases and pointer queries share the same raycast, so
 * they agree on what lies under a point.
 */
#include "engine/ui/ui_event_system.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/input/input_server.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace pulley {

UiEventSystem* UiEventSystem::Current(const World& world) {
    const UiServer* server = world.FindServer<UiServer>();
    return server != nullptr ? server->CurrentEventSystem() : nullptr;
}

bool UiEventSystem::IsPointerOverElement(int pointerId) const {
    const InputServer* inputServer = GetWorld().FindServer<InputServer>();
    if (inputServer == nullptr) {
        return false;
    }
    const InputState& input = inputServer->State();
    std::optional<Vector2> position;
    if (pointerId == kMousePointerId) {
        position = input.MousePosition();
    } else {
        for (const Touch& touch : input.Touches()) {
            if (touch.fingerId != pointerId) {
                continue;
            }
            const bool live =
                touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Cancelled;
            // An ended touch supplies the position only until a live one turns up: for a finger
            // listed as Ended at one point and Began at another, the second point is used.
            if (live || !position) {
                position = touch.position;
            }
            if (live) {
                break;
            }
        }
    }
    return position && !RaycastAll(*position).empty();
}

std::vector<UiRaycastHit> UiEventSystem::RaycastAll(Vector2 screenPointPixels) const {
    return UiServer::Require(GetWorld(), "UiEventSystem").RaycastAll(screenPointPixels);
}

void UiEventSystem::OnEnable() {
    UiServer::Require(GetWorld(), "UiEventSystem").AddEventSystem(*this);
}

void UiEventSystem::OnDisable() {
    // Presses are given back before the list is cleared; otherwise the buttons would go on
    // reporting themselves as pressed.
    for (const auto& [id, button] : _pressed) {
        Release(button);
    }
    _pressed.clear();
    if (UiServer* server = GetWorld().FindServer<UiServer>()) {
        server->RemoveEventSystem(*this);
    }
}

void UiEventSystem::ProcessPointers(const InputState& input) {
    // Any listed touch, even a stationary one, makes the mouse button ignored for this frame.
    if (input.TouchCount() > 0) {
        // A copy: a listener may feed the input state and move the touches.
        const std::vector<Touch> touches(input.Touches().begin(), input.Touches().end());
        for (const Touch& touch : touches) {
            if (!IsActiveAndEnabled()) {
                return; // a listener switched the event system off
            }
            switch (touch.phase) {
            case TouchPhase::Began:
                PointerDown(touch.fingerId, touch.position);
                break;
            case TouchPhase::Ended:
                PointerUp(touch.fingerId, touch.position);
                break;
            case TouchPhase::Cancelled:
                PointerCancel(touch.fingerId);
                break;
            case TouchPhase::Moved:
            // Movement needs no tracking, since PointerUp looks only at where the pointer is
            // released.
            case TouchPhase::Stationary:
                break;
            }
        }
        return;
    }
    const bool down = input.GetMouseButtonDown(0);
    const bool up = input.GetMouseButtonUp(0);
    const Vector2 position = input.MousePosition();
    if (down && up) {
        // Both edges in one frame: held afterwards means it was released, then pressed again.
        if (input.GetMouseButton(0)) {
            PointerUp(kMousePointerId, position);
            PointerDown(kMousePointerId, position);
        } else {
            // Not held afterwards means a quick click within one frame, so the press has to come
            // first for the release to find it.
            PointerDown(kMousePointerId, position);
            PointerUp(kMousePointerId, position);
        }
    } else if (down) {
        PointerDown(kMousePointerId, position);
    } else if (up) {
        PointerUp(kMousePointerId, position);
    }
}

void UiEventSystem::Release(const Ref<Button>& button) {
    // The check keeps the count from going below zero when the button was disabled while held and
    // its count reset.
    if (Button* b = button.Get(); b != nullptr && b->IsPressed()) {
        --static_cast<Selectable&>(*b)._pressCount;
    }
}

void UiEventSystem::PointerDown(int pointerId, Vector2 positionPixels) {
    PointerCancel(pointerId); // its release was lost
    Button* target = PressTargetAt(positionPixels);
    // A button that is enabled but not interactable absorbs the press; it does not pass to a
    // parent button.
    if (target == nullptr || !target->IsInteractable()) {
        return;
    }
    ++static_cast<Selectable&>(*target)._pressCount;
    _pressed.emplace_back(pointerId, Ref<Button>(target));
}

void UiEventSystem::PointerUp(int pointerId, Vector2 positionPixels) {
    const auto it = std::find_if(_pressed.begin(), _pressed.end(),
                                 [&](const auto& entry) { return entry.first == pointerId; });
    if (it == _pressed.end()) {
        return;
    }
    // Copied because erasing the entry invalidates the iterator. The entry is gone before any
    // listener runs, so a listener that disables this system cannot release the press twice.
    const Ref<Button> pressed = it->second;
    _pressed.erase(it);
    Button* button = pressed.Get();
    // A button switched off while held has forgotten the press (its count was reset).
    const bool held = button != nullptr && button->IsPressed();
    // Must follow the reading of held: with a single pointer this takes the count from 1 to 0, and
    // IsPressed would then report false.
    Release(pressed);
    // The release goes through the same lookup as the press, so coming up over a different child
    // graphic of the same button still clicks.
    if (!held || PressTargetAt(positionPixels) != button || !button->IsInteractable()) {
        return;
    }
    // A throwing listener is logged here so that the frame's remaining touches are still
    // processed.
    try {
        button->OnClick.Invoke();
    } catch (const std::exception& error) {
        Log::Error("Button.OnClick on '" + button->Name() + "' threw: " + error.what());
    } catch (...) {
        Log::Error("Button.OnClick on '" + button->Name() + "' threw a non-standard exception");
    }
}

void UiEventSystem::PointerCancel(int pointerId) {
    std::erase_if(_pressed, [&](const auto& entry) {
        if (entry.first != pointerId) {
            return false;
        }
        Release(entry.second);
        return true;
    });
}

Button* UiEventSystem::PressTargetAt(Vector2 positionPixels) const {
    const std::vector<UiRaycastHit> hits = RaycastAll(positionPixels);
    // Only the top-most hit counts: a graphic with no button on it or its parents blocks buttons
    // drawn beneath it.
    if (hits.empty() || hits.front().graphic == nullptr) {
        return nullptr;
    }
    // The press belongs to the nearest working button at or above the top-most hit; a switched
    // off button passes it on to its parents.
    for (const Transform* t = &hits.front().graphic->GetTransform(); t != nullptr;
         t = t->Parent()) {
        for (Button* button : t->GetGameObject().GetComponents<Button>()) {
            if (button->IsActiveAndEnabled()) {
                return button;
            }
        }
    }
    return nullptr;
}

} // namespace pulley
