// IWindow: a window of the interface that opens and closes with an animation and reports every
// change of its visibility status.
#pragma once

#include "engine/core/notification.h"
#include "template/ui/window_visibility_status.h"

#include <functional>

namespace Talvo::PrototypeTemplate {

class IWindow;

/// Receives the window whose status changed; read its VisibilityStatus for the new status.
using WindowEvents = std::function<void(IWindow& window)>;

class IWindow {
public:
    virtual ~IWindow() = default;

    /// Subscribers are called synchronously, in subscription order, after the status is stored.
    /// Throws NullArgumentError ("Object is null") for an empty handler.
    virtual pulley::SubscriptionId SubscribeOnVisibilityStatusChanged(WindowEvents handler) = 0;
    virtual bool UnsubscribeOnVisibilityStatusChanged(pulley::SubscriptionId id) = 0;
    virtual WindowVisibilityStatus VisibilityStatus() const = 0;
    /// Starts showing the window; ignored unless it is Closed.
    virtual void Open() = 0;
    /// Starts hiding the window; ignored unless it is Opening or Opened.
    virtual void Close() = 0;
};

} // namespace Talvo::PrototypeTemplate
