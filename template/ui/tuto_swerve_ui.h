// TutoSwerveUI: a tutorial hand that sweeps left and right, for swerve-style control.
//
// Show puts the hand at (-300, 0) and tweens its anchored x to 300 over 0.75 s (linear), back
// and forth without end (1.5 s per full cycle). Hide stops the hand where it is.
//
// Authored fields: "_rect" (the hand's RectTransform), "_trail" (TutoTrailUI). Needs a
// TweenServer in the world.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"
#include "template/ui/tuto_ui.h"

namespace pulley {
class RectTransform;
}

namespace Talvo::PrototypeTemplate {

class TutoTrailUI;

class TutoSwerveUI : public pulley::Behaviour, public ITutoUI {
public:
    static constexpr float kSweepX = 300.0f;
    static constexpr float kSweepSeconds = 0.75f;

    static void Describe(pulley::FieldTable<TutoSwerveUI>& fields);

    /// Hand at (-300, 0), the endless sweep started, then the trail shown.
    void Show() override;
    /// The trail hidden, then every tween on the hand's rectangle killed without completing.
    void Hide() override;

private:
    pulley::Ref<pulley::RectTransform> _rect;
    pulley::Ref<TutoTrailUI> _trail;
};

} // namespace Talvo::PrototypeTemplate
