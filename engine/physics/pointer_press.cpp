/*
 * Turns a pointer press into OnPointerPressed calls. DispatchPointerPress reads the input state,
 * picks one press point, casts a ray through the active camera and calls the handlers on the
 * object that was hit. Each stage may come up empty, and the function then returns without calling
 * anyone.
 */
#include "engine/physics/pointer_press.h"

#include "engine/core/hook_guard.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_server.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"

#include <optional>
#include <vector>

namespace pulley::physics_detail {

namespace {

/// Where the primary pointer went down this frame, if it did.
std::optional<Vector2> PressThisFrame(const InputState& input) {
    // The mouse is asked first, so a frame with both a click and new touches yields the click
    // alone. Among several new touches the first in the list wins.
    if (input.GetMouseButtonDown(0)) {
        return input.MousePosition();
    }
    for (const Touch& touch : input.Touches()) {
        if (touch.phase == TouchPhase::Began) {
            return touch.position;
        }
    }
    return std::nullopt;
}

} // namespace

void DispatchPointerPress(World& world, PhysicsServer& physics) {
    const InputServer* input = world.FindServer<InputServer>();
    const RenderServer* render = world.FindServer<RenderServer>();
    if (input == nullptr || render == nullptr) {
        return;
    }
    const InputState& state = input->State();
    const std::optional<Vector2> press = PressThisFrame(state);
    const Camera* camera = render->ActiveCamera();
    if (!press || camera == nullptr || state.ScreenWidth() <= 0 || state.ScreenHeight() <= 0) {
        return;
    }
    const Vector2 screen(static_cast<float>(state.ScreenWidth()),
                         static_cast<float>(state.ScreenHeight()));
    const std::optional<RaycastHit> hit =
        physics.RaycastFromScreen(*press, screen, camera->CullingMask());
    if (!hit) {
        return;
    }
    GameObject& object = hit->collider->GetGameObject();
    // A handler may add components; the ones present now are the receivers.
    std::vector<Component*> receivers;
    for (const auto& component : object.Components()) {
        receivers.push_back(component.get());
    }
    for (Component* component : receivers) {
        // PointerPressHandler does not derive from Component, so this cast goes sideways through
        // the object's real type and gives null where the interface is not implemented.
        auto* handler = dynamic_cast<PointerPressHandler*>(component);
        // Asked just before each call, so a handler that disables a later receiver keeps it from
        // being called.
        if (handler != nullptr && component->IsActiveAndEnabled()) {
            detail::InvokeHook(*component, "OnPointerPressed",
                               [&] { handler->OnPointerPressed(*hit); });
        }
    }
}

} // namespace pulley::physics_detail
