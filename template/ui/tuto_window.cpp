/*
 * Shows one tutorial hint under a camera of its own. Init finds the hint among the children and
 * must run before the window opens, or no hint is shown. Opening and closing finish within the
 * call, with no motion to wait for.
 */
#include "template/ui/tuto_window.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/render/camera.h"
#include "template/ui/tuto_ui.h"

namespace Talvo::PrototypeTemplate {

void TutoWindow::Describe(pulley::FieldTable<TutoWindow>& fields) {
    fields.Inherit<WindowImpl>().Field("_camera", &TutoWindow::_camera);
}

void TutoWindow::Init() {
    WindowClosed();
    ITutoUI* hint = GetGameObject().GetComponentInChildren<ITutoUI>();
    // ITutoUI is not a component type, so the hint is stored as its component and cast back in
    // Tuto(). With no hint the cast yields null and the window works without one.
    _tuto = pulley::Ref<pulley::Component>(dynamic_cast<pulley::Component*>(hint));
}

ITutoUI* TutoWindow::Tuto() const {
    return dynamic_cast<ITutoUI*>(_tuto.Get());
}

void TutoWindow::OpenInternal() {
    // The camera is matched to the screen before the hint starts, as the trail places itself in
    // pixels.
    SetCamera();
    _camera->SetEnabled(true);
    if (ITutoUI* hint = Tuto()) {
        hint->Show();
    }
    WindowOpened();
}

void TutoWindow::CloseInternal() {
    _camera->SetEnabled(false);
    if (ITutoUI* hint = Tuto()) {
        hint->Hide();
    }
    WindowClosed();
}

void TutoWindow::SetCamera() {
    const pulley::InputState& input = GetWorld().GetServer<pulley::InputServer>().State();
    // Half the height as orthographic size makes one unit one pixel: a 1080 x 1920 screen puts the
    // camera at (540, 960) with size 960, so the view spans 0 to 1920 vertically.
    const int halfWidth = input.ScreenWidth() / 2;
    const int halfHeight = input.ScreenHeight() / 2;
    pulley::Transform& transform = _camera->GetTransform();
    transform.SetPosition(pulley::Vector3(static_cast<float>(halfWidth),
                                          static_cast<float>(halfHeight), transform.Position().z));
    // An orthographic size must be positive: a screen not yet known keeps the authored size.
    if (halfHeight > 0) {
        _camera->SetOrthographicSize(static_cast<float>(halfHeight));
    }
}

} // namespace Talvo::PrototypeTemplate
