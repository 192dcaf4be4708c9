// TutoJoystickUI: a tutorial hand that traces a horizontal figure-eight, for joystick-style
// control.
//
// The hand's anchored position follows the lemniscate of Bernoulli
//   (r cos t / (1 + sin^2 t), r sin t cos t / (1 + sin^2 t)),  t = clock time x pi x _speed,
// centred on its anchor and reaching +-r on the x axis; one lap takes 2 / _speed seconds. The
// phase comes from the world's scaled clock, not from the moment of Show: at time 0 the hand is
// at (r, 0), and with the default speed at 1/3 s it is at (0, 0).
//
// Authored fields: "_rect" (the hand's RectTransform), "_trail" (TutoTrailUI), "_radius"
// (canvas units, default 200), "_speed" (default 1.5).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/types.h"
#include "template/ui/tuto_ui.h"

#include <optional>

namespace pulley {
class RectTransform;
}

namespace Talvo::PrototypeTemplate {

class TutoTrailUI;

class TutoJoystickUI : public pulley::Behaviour, public ITutoUI {
public:
    static void Describe(pulley::FieldTable<TutoJoystickUI>& fields);

    /// Starts the move routine on this component (its first step runs at once; one still
    /// running from an earlier Show is stopped), then shows the trail.
    void Show() override;
    /// Stops the move routine and hides the trail; does nothing if Show never ran.
    void Hide() override;

    /// The hand's offset from its anchor at the lemniscate parameter t.
    static pulley::Vector2 LemniscatePoint(float radius, float t);

private:
    pulley::Routine MoveRoutine();

    pulley::Ref<pulley::RectTransform> _rect;
    pulley::Ref<TutoTrailUI> _trail;
    float _radius = 200.0f;
    float _speed = 1.5f;
    /// Set by the first Show and never cleared.
    std::optional<pulley::RoutineHandle> _moveRoutine;
};

} // namespace Talvo::PrototypeTemplate
