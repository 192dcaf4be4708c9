// JoystickControllerImpl: a virtual joystick centred where the finger lands.
//
// With p the pointer position in pixels: the touch start puts the centre at p; every frame of
// the touch the deflection is (p - centre) / radius, and when it is longer than 1 it is
// normalised and the centre moves so that the pointer sits on the rim (the joystick follows a
// finger that goes beyond the radius). OnJoystickInputReceived is raised with the deflection on
// every frame of a touch, (0, 0) on the start frame; the release sets it to (0, 0) and raises
// nothing. See TouchControllerImpl for the routine and its lifetime.
#pragma once

#include "engine/core/types.h"
#include "template/input/joystick_controller.h"
#include "template/input/touch_controller_impl.h"

namespace Talvo::PrototypeTemplate {

class JoystickControllerImpl final : public TouchControllerImpl, public IJoystickController {
public:
    /// Fraction of the screen width that makes the default radius.
    static constexpr float kDefaultRadiusScreenFraction = 0.1f;

    /// The radius is 0.1 x the screen width in pixels, measured now. Throws NullArgumentError
    /// ("Object is null") for a null host, std::invalid_argument when the screen width is 0.
    explicit JoystickControllerImpl(pulley::Component* host);
    /// `radiusPixels` must be a finite number > 0 (std::invalid_argument). Starts the routine on
    /// `host` (NullArgumentError "Object is null" when null); its first pass runs here.
    JoystickControllerImpl(pulley::Component* host, float radiusPixels);

    pulley::SubscriptionId SubscribeOnJoystickInputReceived(JoystickEvent handler) override;
    bool UnsubscribeOnJoystickInputReceived(pulley::SubscriptionId id) override;

    float Radius() const { return _radius; }
    pulley::Vector2 CenterPosition() const { return _centerPosition; }
    pulley::Vector2 JoystickPosition() const { return _joystickPosition; }
    float Magnitude() const { return _magnitude; }

protected:
    void DoOnTouchStart() override;
    void DoOnTouching() override;
    void DoOnTouchEnd() override;

private:
    pulley::Notification<pulley::Vector2> _onJoystickInputReceived;
    const float _radius;
    pulley::Vector2 _centerPosition{0.0f};
    pulley::Vector2 _joystickPosition{0.0f};
    float _magnitude = 0.0f;
};

} // namespace Talvo::PrototypeTemplate
