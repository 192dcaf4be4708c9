// TutoTrailUI: the two-layer trail (an outline ribbon under a narrower one) behind a tutorial
// hand.
//
// The hand lives on a canvas, whose layout never moves transforms, while trails are drawn in the
// world by the tutorial window's camera, on which one world unit is one screen pixel with the
// origin at the lower left. So each frame, and at once on Show, the trail objects are moved to
// the screen centre of the followed rectangle, in pixels, keeping their own z.
//
// Authored fields: "_outlineTrail", "_trail" (TrailRenderers), "_follow" (the hand's
// RectTransform; none: the trails stay where they are).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"

namespace pulley {
class RectTransform;
class TrailRenderer;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class TutoTrailUI : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<TutoTrailUI>& fields);

    /// Erases both trails' points, then enables both renderers.
    void Show();
    /// Erases both trails' points, then disables both renderers.
    void Hide();

protected:
    void Update() override;

private:
    /// Puts both trails under the followed rectangle's screen centre.
    void Follow();

    pulley::Ref<pulley::TrailRenderer> _outlineTrail;
    pulley::Ref<pulley::TrailRenderer> _trail;
    pulley::Ref<pulley::RectTransform> _follow;
};

} // namespace Talvo::PrototypeTemplate
