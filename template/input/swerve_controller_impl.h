// SwerveControllerImpl: reports how far the finger slid sideways since the last frame.
//
// With x the pointer's horizontal position and W the screen width in pixels read each frame:
// the touch start remembers x; every frame of the touch raises OnSwerveInputReceived with
// (x - previous x) / W and remembers x. The value is 0 on the start frame, positive to the
// right (0 while the screen width is unknown). See TouchControllerImpl for the routine.
#pragma once

#include "template/input/swerve_controller.h"
#include "template/input/touch_controller_impl.h"

namespace Talvo::PrototypeTemplate {

class SwerveControllerImpl final : public TouchControllerImpl, public ISwerveController {
public:
    /// Starts the routine on `host` (NullArgumentError "Object is null" when null); its first
    /// pass runs here.
    explicit SwerveControllerImpl(pulley::Component* host);

    pulley::SubscriptionId SubscribeOnSwerveInputReceived(SwerveEvent handler) override;
    bool UnsubscribeOnSwerveInputReceived(pulley::SubscriptionId id) override;

    float DeltaPercentage() const { return _deltaPercentage; }

protected:
    void DoOnTouchStart() override;
    void DoOnTouching() override;
    void DoOnTouchEnd() override {}

private:
    pulley::Notification<float> _onSwerveInputReceived;
    float _previousPositionX = 0.0f;
    float _positionX = 0.0f;
    float _deltaPercentage = 0.0f;
};

} // namespace Talvo::PrototypeTemplate
