/*
 * Sweeps a tutorial hand with one endless tween, so no per-frame code is needed here. The hand's
 * rectangle is the tween's target, and that is how Hide finds the sweep that Show started.
 */
#include "template/ui/tuto_swerve_ui.h"

#include "engine/core/field_codec.h"
#include "engine/core/world.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/rect_transform.h"
#include "template/ui/tuto_trail_ui.h"

namespace Talvo::PrototypeTemplate {

void TutoSwerveUI::Describe(pulley::FieldTable<TutoSwerveUI>& fields) {
    fields.Field("_rect", &TutoSwerveUI::_rect).Field("_trail", &TutoSwerveUI::_trail);
}

void TutoSwerveUI::Show() {
    pulley::RectTransform* hand = &*_rect;
    // Placed before the tween is made, because the sweep starts from the x it reads: a hand left
    // at 100 would swing only between 100 and 300.
    hand->SetAnchoredPosition(pulley::Vector2(-kSweepX, 0.0f));
    GetWorld()
        .GetServer<pulley::TweenServer>()
        .To<float>([hand] { return hand->AnchoredPosition().x; },
                   [hand](float x) { hand->SetAnchoredPositionX(x); }, kSweepX, kSweepSeconds)
        .SetEase(pulley::Ease::Linear)
        .SetLoops(-1, pulley::LoopType::Yoyo)
        .SetTarget(*hand);
    _trail->Show();
}

void TutoSwerveUI::Hide() {
    _trail->Hide();
    GetWorld().GetServer<pulley::TweenServer>().KillByTarget(*_rect);
}

} // namespace Talvo::PrototypeTemplate
