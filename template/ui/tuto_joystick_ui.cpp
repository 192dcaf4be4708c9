/*
 * Moves a tutorial hand from a routine that computes its position afresh each frame and adds
 * nothing up, so an uneven frame rate cannot make it drift off the curve. Show and Hide switch the
 * routine and the trail together.
 */
#include "template/ui/tuto_joystick_ui.h"

#include "engine/core/clock.h"
#include "engine/core/field_codec.h"
#include "engine/ui/rect_transform.h"
#include "template/ui/tuto_trail_ui.h"

#include <cmath>
#include <numbers>

namespace Talvo::PrototypeTemplate {

void TutoJoystickUI::Describe(pulley::FieldTable<TutoJoystickUI>& fields) {
    fields.Field("_rect", &TutoJoystickUI::_rect)
        .Field("_trail", &TutoJoystickUI::_trail)
        .Field("_radius", &TutoJoystickUI::_radius)
        .Field("_speed", &TutoJoystickUI::_speed);
}

pulley::Vector2 TutoJoystickUI::LemniscatePoint(float radius, float t) {
    const float sine = std::sin(t);
    const float cosine = std::cos(t);
    // Stays between 1 and 2, so the division is defined for every t. For radius 200 and t = pi/4
    // it is 1.5, giving about (94.3, 66.7).
    const float denominator = 1.0f + sine * sine;
    return {radius * cosine / denominator, radius * sine * cosine / denominator};
}

void TutoJoystickUI::Show() {
    // A second Show would otherwise leave the first routine moving the hand after Hide.
    if (_moveRoutine) {
        _moveRoutine->Stop();
    }
    _moveRoutine = StartRoutine(MoveRoutine());
    // Shown after the routine's first step, so the trail begins at the hand's new position.
    _trail->Show();
}

void TutoJoystickUI::Hide() {
    if (!_moveRoutine) {
        return;
    }
    _moveRoutine->Stop();
    _trail->Hide();
}

pulley::Routine TutoJoystickUI::MoveRoutine() {
    while (true) {
        const float t = GetClock().Time() * std::numbers::pi_v<float> * _speed;
        _rect->SetAnchoredPosition(LemniscatePoint(_radius, t));
        co_await pulley::NextFrame();
    }
}

} // namespace Talvo::PrototypeTemplate
