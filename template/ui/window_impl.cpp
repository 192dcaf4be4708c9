/*
 * Guards the open and close transitions of a window and tells subscribers about each one. Open and
 * Close check the status, prepare the canvas or its group, announce the transition and hand over
 * to the virtual OpenInternal or CloseInternal. Those finish through WindowOpened or WindowClosed,
 * either inside the call or later from a tween's callback. The image fades start after the virtual
 * call returns, so they run beside the window's own animation.
 */
#include "template/ui/window_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_id.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void WindowImpl::Describe(pulley::FieldTable<WindowImpl>& fields) {
    fields.Field("_canvas", &WindowImpl::_canvas)
        .Field("_canvasGroup", &WindowImpl::_canvasGroup)
        .Field("_imagesToFade", &WindowImpl::_imagesToFade);
}

pulley::SubscriptionId WindowImpl::SubscribeOnVisibilityStatusChanged(WindowEvents handler) {
    // Checked before Subscribe, so a rejected handler is never registered.
    Precondition::CheckNotNull(handler);
    return _onVisibilityStatusChanged.Subscribe(std::move(handler));
}

bool WindowImpl::UnsubscribeOnVisibilityStatusChanged(pulley::SubscriptionId id) {
    return _onVisibilityStatusChanged.Unsubscribe(id);
}

void WindowImpl::Open() {
    if (_visibilityStatus != WindowVisibilityStatus::Closed) {
        return;
    }
    // Switched on before the notification, so subscribers to Opening find the canvas already
    // enabled.
    _canvas->SetEnabled(true);
    ChangeVisibilityStatus(WindowVisibilityStatus::Opening);
    OpenInternal();
    for (const auto& image : _imagesToFade) {
        image->SetRendererAlpha(0.0f);
        image->CrossFadeAlpha(1.0f, kImageFadeSeconds, true);
    }
}

void WindowImpl::Close() {
    if (_visibilityStatus == WindowVisibilityStatus::Closing ||
        _visibilityStatus == WindowVisibilityStatus::Closed) {
        return;
    }
    // Input goes off before subscribers hear of Closing, and stays off while the animation runs.
    _canvasGroup->SetInteractable(false);
    _canvasGroup->SetBlocksRaycasts(false);
    ChangeVisibilityStatus(WindowVisibilityStatus::Closing);
    CloseInternal();
    for (const auto& image : _imagesToFade) {
        // The fade to the alpha already shown replaces (stops) a fade-in still running.
        image->SetRendererAlpha(0.0f);
        image->CrossFadeAlpha(0.0f, kImageFadeSeconds, true);
    }
}

void WindowImpl::OpenInternal() {
    WindowOpened();
}

void WindowImpl::CloseInternal() {
    WindowClosed();
}

void WindowImpl::WindowOpened() {
    _canvasGroup->SetInteractable(true);
    _canvasGroup->SetBlocksRaycasts(true);
    ChangeVisibilityStatus(WindowVisibilityStatus::Opened);
}

// Does not check the current status, which lets Init go from the initial Opening straight to
// Closed.
void WindowImpl::WindowClosed() {
    _canvas->SetEnabled(false);
    _canvasGroup->SetEnabled(false);
    ChangeVisibilityStatus(WindowVisibilityStatus::Closed);
}

pulley::TweenId WindowImpl::WindowTweenId() const {
    return pulley::TweenId(GetGameObject());
}

pulley::TweenServer& WindowImpl::Tweens() const {
    return GetWorld().GetServer<pulley::TweenServer>();
}

void WindowImpl::KillWindowTweens() const {
    Tweens().KillById(WindowTweenId());
}

void WindowImpl::ChangeVisibilityStatus(WindowVisibilityStatus status) {
    // Stored first, so a handler that calls Open or Close is judged by the new status.
    _visibilityStatus = status;
    _onVisibilityStatusChanged.Invoke(*this);
}

} // namespace Talvo::PrototypeTemplate
