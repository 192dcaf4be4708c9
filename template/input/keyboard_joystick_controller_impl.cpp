/*
 * Polls the arrow keys once per frame and turns them into touch steps and a normalised direction.
 * The constructor starts UpdateRoutine, which compares the keys with the previous pass, remembered
 * in _touching, to choose the steps to run. Subscribers receive the direction after the touch
 * steps of the same pass.
 */
#include "template/input/keyboard_joystick_controller_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"

#include <glm/geometric.hpp>

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

KeyboardJoystickControllerImpl::KeyboardJoystickControllerImpl(pulley::Component* host) {
    StartOn(host);
}

pulley::SubscriptionId
KeyboardJoystickControllerImpl::SubscribeOnJoystickInputReceived(JoystickEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onJoystickInputReceived.Subscribe(std::move(handler));
}

bool KeyboardJoystickControllerImpl::UnsubscribeOnJoystickInputReceived(pulley::SubscriptionId id) {
    return _onJoystickInputReceived.Unsubscribe(id);
}

pulley::Routine KeyboardJoystickControllerImpl::UpdateRoutine() {
    while (true) {
        const pulley::InputState& input = GetWorld().GetServer<pulley::InputServer>().State();
        _left = input.GetKey(pulley::KeyCode::LeftArrow);
        _right = input.GetKey(pulley::KeyCode::RightArrow);
        _up = input.GetKey(pulley::KeyCode::UpArrow);
        _down = input.GetKey(pulley::KeyCode::DownArrow);
        _any = _left || _right || _up || _down;
        // _touching still describes the previous pass here, so the first held pass runs both the
        // start and a touching step, while the release pass runs only the end.
        if (!_touching && _any) {
            DoOnTouchStart();
        }
        if (_any) {
            DoOnTouching();
        }
        if (_touching && !_any) {
            DoOnTouchEnd();
        }
        _touching = _any;
        const float x = (_left ? -1.0f : 0.0f) + (_right ? 1.0f : 0.0f);
        const float y = (_up ? 1.0f : 0.0f) - (_down ? 1.0f : 0.0f);
        _joystickPosition = pulley::Vector2(x, y);
        // Left and right together give (0, 0): the touch goes on but nothing is raised, and a zero
        // vector, which has no length to divide by, is never normalised.
        if (x != 0.0f || y != 0.0f) {
            _joystickPosition = glm::normalize(_joystickPosition);
            _onJoystickInputReceived.Invoke(_joystickPosition);
        }
        co_await pulley::NextFrame();
    }
}

} // namespace Talvo::PrototypeTemplate
