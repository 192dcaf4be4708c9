/*
 * Turns a pointer drag into a joystick deflection. DoOnTouchStart sets the centre, DoOnTouching
 * measures the pointer against it and raises the event, and DoOnTouchEnd zeroes the deflection.
 * The centre carries over between steps, so a start must come before the touching steps that
 * measure from it.
 */
#include "template/input/joystick_controller_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "template/input/input_wrapper.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <stdexcept>

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

namespace {

// Runs before the other constructor's body, so it has to check the host itself. A screen 1080
// pixels wide gives a radius of 108; a width of 0 gives 0, which CheckedRadius rejects.
float DefaultRadius(pulley::Component* host) {
    Precondition::CheckNotNull(host);
    const int width = host->GetWorld().GetServer<pulley::InputServer>().State().ScreenWidth();
    return JoystickControllerImpl::kDefaultRadiusScreenFraction * static_cast<float>(width);
}

float CheckedRadius(float radiusPixels) {
    // A zero radius would turn every deflection into a division by zero.
    if (!std::isfinite(radiusPixels) || radiusPixels <= 0.0f) {
        throw std::invalid_argument(
            "JoystickControllerImpl: the radius must be greater than 0, got " +
            std::to_string(radiusPixels) + " pixels");
    }
    return radiusPixels;
}

} // namespace

JoystickControllerImpl::JoystickControllerImpl(pulley::Component* host)
    : JoystickControllerImpl(host, DefaultRadius(host)) {}

JoystickControllerImpl::JoystickControllerImpl(pulley::Component* host, float radiusPixels)
    : _radius(CheckedRadius(radiusPixels)) {
    // Started from this class, not a base constructor, so that virtual calls made during the first
    // pass reach the overrides here, with _radius already set.
    StartOn(host);
}

pulley::SubscriptionId
JoystickControllerImpl::SubscribeOnJoystickInputReceived(JoystickEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onJoystickInputReceived.Subscribe(std::move(handler));
}

bool JoystickControllerImpl::UnsubscribeOnJoystickInputReceived(pulley::SubscriptionId id) {
    return _onJoystickInputReceived.Unsubscribe(id);
}

void JoystickControllerImpl::DoOnTouchStart() {
    _centerPosition = InputWrapper::Position(GetWorld());
}

void JoystickControllerImpl::DoOnTouching() {
    const pulley::Vector2 pointer = InputWrapper::Position(GetWorld());
    _joystickPosition = (pointer - _centerPosition) / _radius;
    _magnitude = glm::length(_joystickPosition);
    // With radius 100 and the centre at x 0, a pointer at x 150 gives length 1.5: the deflection
    // becomes 1 and the centre moves to x 50. _magnitude keeps the 1.5.
    if (_magnitude > 1.0f) {
        _joystickPosition /= _magnitude;
        _centerPosition = pointer - _joystickPosition * _radius;
    }
    _onJoystickInputReceived.Invoke(_joystickPosition);
}

void JoystickControllerImpl::DoOnTouchEnd() {
    _joystickPosition = pulley::Vector2(0.0f);
}

} // namespace Talvo::PrototypeTemplate
