/*
 * Reports sideways pointer movement as a fraction of the screen width. DoOnTouchStart stores a
 * reference position; each DoOnTouching measures from it, raises the event and moves the reference
 * on.
 */
#include "template/input/swerve_controller_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "template/input/input_wrapper.h"

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

SwerveControllerImpl::SwerveControllerImpl(pulley::Component* host) {
    StartOn(host);
}

pulley::SubscriptionId SwerveControllerImpl::SubscribeOnSwerveInputReceived(SwerveEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onSwerveInputReceived.Subscribe(std::move(handler));
}

bool SwerveControllerImpl::UnsubscribeOnSwerveInputReceived(pulley::SubscriptionId id) {
    return _onSwerveInputReceived.Unsubscribe(id);
}

void SwerveControllerImpl::DoOnTouchStart() {
    _previousPositionX = InputWrapper::Position(GetWorld()).x;
}

// Sliding from x 400 to x 450 on a screen 1000 pixels wide raises 0.05; sliding back raises -0.05.
void SwerveControllerImpl::DoOnTouching() {
    _positionX = InputWrapper::Position(GetWorld()).x;
    const int width = GetWorld().GetServer<pulley::InputServer>().State().ScreenWidth();
    // An unknown screen size would divide by zero.
    _deltaPercentage =
        width > 0 ? (_positionX - _previousPositionX) / static_cast<float>(width) : 0.0f;
    _onSwerveInputReceived.Invoke(_deltaPercentage);
    // Without this step each frame would report the whole distance from the touch start instead of
    // the latest movement.
    _previousPositionX = _positionX;
}

} // namespace Talvo::PrototypeTemplate
