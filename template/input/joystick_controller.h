// IJoystickController: a touch controller that also reports a joystick deflection, each
// component in -1..1 and its length at most 1.
#pragma once

#include "engine/core/types.h"
#include "template/input/touch_controller.h"

namespace Talvo::PrototypeTemplate {

using JoystickEvent = std::function<void(pulley::Vector2 joystickInput)>;

class IJoystickController : public virtual ITouchController {
public:
    virtual pulley::SubscriptionId SubscribeOnJoystickInputReceived(JoystickEvent handler) = 0;
    virtual bool UnsubscribeOnJoystickInputReceived(pulley::SubscriptionId id) = 0;
};

} // namespace Talvo::PrototypeTemplate
