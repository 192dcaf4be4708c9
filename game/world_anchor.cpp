/*
 * Pins a 3D object in front of the active camera so that it covers an interface rectangle on the
 * screen. Awake registers a cameras-phase callback that calls Place while the component is active
 * and enabled. Place casts a ray through the rectangle's centre, then sets position, rotation and
 * scale from it. Leave undoes the registration.
 */
#include "game/world_anchor.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

WorldAnchor::~WorldAnchor() {
    Leave();
}

void WorldAnchor::Describe(pulley::FieldTable<WorldAnchor>& fields) {
    fields.Field("_rect", &WorldAnchor::_rect)
        .Field("_distance", &WorldAnchor::_distance)
        .Field("_localWidth", &WorldAnchor::_localWidth);
}

void WorldAnchor::Awake() {
    // The lambda captures this, so the callback must be removed before the object goes. It stays
    // registered while the component is disabled.
    _phaseId = GetWorld().AddPhaseCallback(pulley::FramePhase::Cameras, "WorldAnchor", [this] {
        if (IsActiveAndEnabled()) {
            Place();
        }
    });
}

void WorldAnchor::OnDestroy() {
    Leave();
}

void WorldAnchor::Leave() {
    if (_phaseId) {
        GetWorld().RemovePhaseCallback(*_phaseId);
        // Clearing the id makes a second Leave do nothing, so OnDestroy and the destructor can
        // both call it.
        _phaseId.reset();
    }
}

void WorldAnchor::Follow(pulley::RectTransform& rect, float distance, float localWidth) {
    _rect = rect;
    _distance = distance;
    _localWidth = localWidth;
}

bool WorldAnchor::Place() {
    pulley::World& world = GetWorld();
    const auto* render = world.FindServer<pulley::RenderServer>();
    const auto* input = world.FindServer<pulley::InputServer>();
    const pulley::RectTransform* rect = _rect.Get();
    if (render == nullptr || input == nullptr || rect == nullptr) {
        return false;
    }
    const pulley::Camera* camera = render->ActiveCamera();
    const pulley::Vector2 screen(static_cast<float>(input->State().ScreenWidth()),
                                 static_cast<float>(input->State().ScreenHeight()));
    if (camera == nullptr || !(screen.x > 0.0f) || !(screen.y > 0.0f)) {
        return false;
    }
    const pulley::UiRect onScreen = rect->ScreenRect(screen);
    const pulley::Transform& eye = camera->GetTransform();
    const pulley::Vector3 forward = eye.Rotation() * pulley::kVectorForward;
    const pulley::Ray ray = camera->ScreenPointToRay(onScreen.Center(), screen);
    const float along = glm::dot(ray.direction, forward);
    // A ray that gains no depth along the view would never reach the plane, and the division below
    // needs a positive value.
    if (!(along > 0.0f)) {
        return false;
    }
    // _distance is depth along the view, not length along the ray: with the origin at the eye, 10
    // / 0.8 gives t = 12.5.
    const float t = (_distance - glm::dot(ray.origin - eye.Position(), forward)) / along;
    // World units per pixel at that depth.
    const float visibleHeight =
        camera->Orthographic()
            ? 2.0f * camera->OrthographicSize()
            : 2.0f * _distance * std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    // A 200-pixel rectangle on a 1000-pixel-high screen showing 12 units is 2.4 units wide; with
    // _localWidth 4 the scale is 0.6.
    const float width = onScreen.size.x * visibleHeight / screen.y;
    pulley::Transform& transform = GetTransform();
    transform.SetPositionAndRotation(ray.origin + t * ray.direction, eye.Rotation());
    // Without a positive width the old scale stays, yet the object has moved and Place returns
    // true.
    if (_localWidth > 0.0f && width > 0.0f) {
        transform.SetLocalScale(pulley::Vector3(width / _localWidth));
    }
    return true;
}
