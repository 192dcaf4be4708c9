// KeyboardJoystickControllerImpl: the arrow keys as a joystick, for desktop runs.
//
// Its own routine, one pass per frame (the first inside the constructor): read the four arrow
// keys; a touch starts when one becomes held, lasts while any is held and ends when none is;
// the direction is x = right - left, y = up - down (opposite keys cancel), normalised, and raised
// through OnJoystickInputReceived whenever it is not zero (a diagonal gives (1/sqrt 2, 1/sqrt 2)).
// The pointer and the interface are not looked at. Each touch event is raised by the
// controller's own step.
#pragma once

#include "engine/core/types.h"
#include "template/input/joystick_controller.h"
#include "template/input/touch_controller_impl.h"

namespace Talvo::PrototypeTemplate {

class KeyboardJoystickControllerImpl final : public TouchControllerImpl,
                                             public IJoystickController {
public:
    /// Starts the keyboard routine on `host` (NullArgumentError "Object is null" when null).
    explicit KeyboardJoystickControllerImpl(pulley::Component* host);

    pulley::SubscriptionId SubscribeOnJoystickInputReceived(JoystickEvent handler) override;
    bool UnsubscribeOnJoystickInputReceived(pulley::SubscriptionId id) override;

    pulley::Vector2 JoystickPosition() const { return _joystickPosition; }

protected:
    void DoOnTouchStart() override { CallOnTouchStart(); }
    void DoOnTouching() override { CallOnTouching(); }
    void DoOnTouchEnd() override { CallOnTouchEnd(); }
    pulley::Routine UpdateRoutine() override;

private:
    pulley::Notification<pulley::Vector2> _onJoystickInputReceived;
    bool _touching = false;
    pulley::Vector2 _joystickPosition{0.0f};
    bool _left = false;
    bool _right = false;
    bool _up = false;
    bool _down = false;
    bool _any = false;
};

} // namespace Talvo::PrototypeTemplate
