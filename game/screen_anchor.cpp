/*
 * Keeps a UI element over a point in the world, taken from _target or, without one, from this
 * object. Awake registers a callback in the Cameras phase, which calls Place while the component
 * is active and enabled. Place projects the point to pixels and converts them to canvas units;
 * when it returns false the element stays where it was.
 */
#include "game/screen_anchor.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

ScreenAnchor::~ScreenAnchor() {
    Leave();
}

void ScreenAnchor::Describe(pulley::FieldTable<ScreenAnchor>& fields) {
    fields.Field("_target", &ScreenAnchor::_target).Field("_offset", &ScreenAnchor::_offset);
}

void ScreenAnchor::Awake() {
    _phaseId = GetWorld().AddPhaseCallback(pulley::FramePhase::Cameras, "ScreenAnchor", [this] {
        if (IsActiveAndEnabled()) {
            Place();
        }
    });
}

void ScreenAnchor::OnDestroy() {
    Leave();
}

// Reached from both OnDestroy and the destructor; resetting the id makes the second call do
// nothing. The callback captures this, so it must not outlive the component.
void ScreenAnchor::Leave() {
    if (_phaseId) {
        GetWorld().RemovePhaseCallback(*_phaseId);
        _phaseId.reset();
    }
}

bool ScreenAnchor::Place() {
    pulley::World& world = GetWorld();
    const auto* render = world.FindServer<pulley::RenderServer>();
    const auto* input = world.FindServer<pulley::InputServer>();
    pulley::RectTransform* rect = GetComponent<pulley::RectTransform>();
    if (render == nullptr || input == nullptr || rect == nullptr) {
        return false;
    }
    const pulley::Camera* camera = render->ActiveCamera();
    const pulley::Vector2 screen(static_cast<float>(input->State().ScreenWidth()),
                                 static_cast<float>(input->State().ScreenHeight()));
    const pulley::Canvas* canvas = pulley::FindRootCanvas(GetTransform());
    if (camera == nullptr || canvas == nullptr || screen.x <= 0.0f || screen.y <= 0.0f) {
        return false;
    }
    const pulley::Transform* target = _target.Get();
    const pulley::Vector3 point = (target != nullptr ? *target : GetTransform()).Position();
    // A point level with the camera or behind it has no usable projection.
    if (camera->WorldToCameraSpace(point).z <= 0.0f) {
        return false;
    }
    const pulley::Vector2 pixels = camera->WorldToScreenPoint(point, screen);
    // Stays zero when there is no parent or the parent is a canvas, so the pixels then count from
    // the screen's origin.
    pulley::Vector2 parentMin(0.0f);
    if (const pulley::Transform* parent = GetTransform().Parent();
        parent != nullptr && parent->GetGameObject().GetComponent<pulley::Canvas>() == nullptr) {
        parentMin = pulley::PlaceOnScreen(*parent, screen).ScreenBounds().min;
    }
    const float scale = canvas->EffectiveScaleFactor(screen);
    // Pixel 600 with a parent edge at 200 and scale 2 gives 200; _offset is added after the
    // division, so it is in canvas units.
    rect->SetAnchoredPosition((pixels - parentMin) / scale + _offset);
    return true;
}
