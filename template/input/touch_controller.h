// ITouchController: a controller that reports the life of a touch: its start, every frame of it,
// and its end.
#pragma once

#include "engine/core/notification.h"

#include <functional>

namespace Talvo::PrototypeTemplate {

using TouchEvent = std::function<void()>;

class ITouchController {
public:
    virtual ~ITouchController() = default;

    // Each Subscribe throws NullArgumentError ("Object is null") for an empty handler.
    virtual pulley::SubscriptionId SubscribeOnTouchStart(TouchEvent handler) = 0;
    virtual bool UnsubscribeOnTouchStart(pulley::SubscriptionId id) = 0;
    virtual pulley::SubscriptionId SubscribeOnTouching(TouchEvent handler) = 0;
    virtual bool UnsubscribeOnTouching(pulley::SubscriptionId id) = 0;
    virtual pulley::SubscriptionId SubscribeOnTouchEnd(TouchEvent handler) = 0;
    virtual bool UnsubscribeOnTouchEnd(pulley::SubscriptionId id) = 0;
};

} // namespace Talvo::PrototypeTemplate
