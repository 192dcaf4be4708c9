/*
 * Moves a panel and scales a button together, for windows that supply their own tweens, id and
 * completion callback. Parking sets the pose from which the first opening starts. Nothing is
 * stored here, so the caller must cancel an earlier motion before starting another.
 */
#include "template/ui/end_window_motion.h"

#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/rect_transform.h"
#include "template/ui/button_ui.h"
#include "template/ui/window_tweens.h"

namespace Talvo::PrototypeTemplate::detail {

void ParkEndWindow(pulley::RectTransform& panel, ButtonUI& button) {
    panel.SetAnchoredPositionY(kEndPanelParkedY);
    button.GetTransform().SetLocalScale(pulley::Vector3(0.0f));
}

void OpenEndWindow(pulley::TweenServer& tweens, const pulley::TweenId& id,
                   pulley::RectTransform& panel, ButtonUI& button, std::function<void()> done) {
    TweenAnchoredY(tweens, panel, 0.0f, kEndWindowOpenSeconds, id);
    // Only this tween carries `done`, so two tweens of equal length report once. OutBack takes the
    // scale past 1 before it settles there.
    pulley::ScaleTo(tweens, button.GetTransform(), 1.0f, kEndWindowOpenSeconds)
        .SetEase(pulley::Ease::OutBack)
        .SetId(id)
        .OnComplete(std::move(done));
}

void CloseEndWindow(pulley::TweenServer& tweens, const pulley::TweenId& id,
                    pulley::RectTransform& panel, ButtonUI& button, std::function<void()> done) {
    TweenAnchoredY(tweens, panel, kEndPanelParkedY, kEndWindowCloseSeconds, id);
    pulley::ScaleTo(tweens, button.GetTransform(), 0.0f, kEndWindowCloseSeconds)
        .SetId(id)
        .OnComplete(std::move(done));
}

} // namespace Talvo::PrototypeTemplate::detail
