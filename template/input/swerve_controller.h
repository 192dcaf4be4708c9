// ISwerveController: a touch controller that also reports the horizontal slide since the last
// frame, as a fraction of the screen width (positive to the right).
#pragma once

#include "template/input/touch_controller.h"

namespace Talvo::PrototypeTemplate {

using SwerveEvent = std::function<void(float swerveInput)>;

class ISwerveController : public virtual ITouchController {
public:
    virtual pulley::SubscriptionId SubscribeOnSwerveInputReceived(SwerveEvent handler) = 0;
    virtual bool UnsubscribeOnSwerveInputReceived(pulley::SubscriptionId id) = 0;
};

} // namespace Talvo::PrototypeTemplate
