/*
 * Carries two trail renderers along with a canvas rectangle and switches them on and off as a
 * pair. Points are cleared on both Show and Hide, so one showing leaves nothing to be drawn in the
 * next. Update goes on following between showings, as it does not look at whether the trails are
 * enabled.
 */
#include "template/ui/tuto_trail_ui.h"

#include "engine/core/field_codec.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_server.h"

namespace Talvo::PrototypeTemplate {

void TutoTrailUI::Describe(pulley::FieldTable<TutoTrailUI>& fields) {
    fields.Field("_outlineTrail", &TutoTrailUI::_outlineTrail)
        .Field("_trail", &TutoTrailUI::_trail)
        .Field("_follow", &TutoTrailUI::_follow);
}

void TutoTrailUI::Show() {
    // Placed before the first point is recorded, so no streak is drawn from an old position.
    Follow();
    _outlineTrail->Clear();
    _trail->Clear();
    _outlineTrail->SetEnabled(true);
    _trail->SetEnabled(true);
}

void TutoTrailUI::Hide() {
    _outlineTrail->Clear();
    _trail->Clear();
    _outlineTrail->SetEnabled(false);
    _trail->SetEnabled(false);
}

void TutoTrailUI::Update() {
    Follow();
}

void TutoTrailUI::Follow() {
    pulley::RectTransform* follow = _follow.Get();
    pulley::UiServer* ui = GetWorld().FindServer<pulley::UiServer>();
    // Without a rectangle or a UI server there is no position to take, and the trails keep their
    // last one.
    if (follow == nullptr || ui == nullptr) {
        return;
    }
    const pulley::Vector2 screen = ui->ScreenSizePixels();
    if (screen.x <= 0.0f || screen.y <= 0.0f) {
        return;
    }
    const pulley::Vector2 centre = follow->ScreenRect(screen).Center();
    // The list holds the addresses of the two references, so neither is copied; an unset renderer
    // is skipped and the other still moves.
    for (const auto* trail : {&_outlineTrail, &_trail}) {
        if (pulley::TrailRenderer* renderer = trail->Get()) {
            pulley::Transform& transform = renderer->GetTransform();
            transform.SetPosition(pulley::Vector3(centre.x, centre.y, transform.Position().z));
        }
    }
}

} // namespace Talvo::PrototypeTemplate
