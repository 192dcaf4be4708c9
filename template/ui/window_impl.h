// WindowImpl: the status machine every window of the interface shares.
//
// Life cycle: Opening (the enumeration's 0) until the concrete window's Init calls WindowClosed
// -> Closed. Open: Closed -> Opening, then the concrete OpenInternal animation ends with
// WindowOpened -> Opened. Close: Opening or Opened -> Closing, then CloseInternal ends with
// WindowClosed -> Closed. Every change stores the status first, then notifies the subscribers
// synchronously; an exception from a subscriber leaves the call that notified it (the status is
// already stored). Calls outside these transitions are ignored without notification, so a second
// press of a window's button is absorbed.
//
// Opening enables the canvas but never the canvas group: once WindowClosed has switched the group
// off, later openings only set its interactable and ray-blocking flags again. Each opening sets
// the images to fade transparent at once and cross-fades them in over 0.5 s of unscaled time;
// each closing sets them transparent at once, which also stops a fade-in still running.
//
// Authored fields: "_canvas" (Canvas), "_canvasGroup" (CanvasGroup), "_imagesToFade" (Images).
// The fades need a UiServer in the world.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/notification.h"
#include "engine/core/ref.h"
#include "engine/tween/tween_id.h"
#include "template/ui/window.h"

#include <vector>

namespace pulley {
class Canvas;
class CanvasGroup;
class Image;
class TweenServer;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class WindowImpl : public pulley::Behaviour, public IWindow {
public:
    /// Seconds of the images' cross-fades.
    static constexpr float kImageFadeSeconds = 0.5f;

    static void Describe(pulley::FieldTable<WindowImpl>& fields);

    pulley::SubscriptionId SubscribeOnVisibilityStatusChanged(WindowEvents handler) final;
    bool UnsubscribeOnVisibilityStatusChanged(pulley::SubscriptionId id) final;
    WindowVisibilityStatus VisibilityStatus() const final { return _visibilityStatus; }
    void Open() final;
    void Close() final;

protected:
    WindowImpl() = default;

    /// The opening animation; must end, at once or when it completes, with WindowOpened().
    /// Default: WindowOpened() at once.
    virtual void OpenInternal();
    /// The closing animation; must end with WindowClosed(). Default: WindowClosed() at once.
    virtual void CloseInternal();

    /// Ends an opening: the canvas group becomes interactable and ray-blocking, then Opened.
    void WindowOpened();
    /// Ends a closing: the canvas and the canvas group are switched off, then Closed.
    void WindowClosed();

    /// The id every tween of this window carries: the window's own scene object.
    pulley::TweenId WindowTweenId() const;
    /// The world's TweenServer; throws std::logic_error when it has none.
    pulley::TweenServer& Tweens() const;
    /// Kills, without completing, every tween carrying this window's id.
    void KillWindowTweens() const;

private:
    void ChangeVisibilityStatus(WindowVisibilityStatus status);

    pulley::Notification<IWindow&> _onVisibilityStatusChanged;
    pulley::Ref<pulley::Canvas> _canvas;
    pulley::Ref<pulley::CanvasGroup> _canvasGroup;
    std::vector<pulley::Ref<pulley::Image>> _imagesToFade;
    WindowVisibilityStatus _visibilityStatus = WindowVisibilityStatus::Opening;
};

} // namespace Talvo::PrototypeTemplate
