/*
 * Builds single-coordinate slides for the animated windows. Each reads and writes one axis only,
 * so an x slide and a y slide can run on the same rectangle together.
 */
#include "template/ui/window_tweens.h"

#include "engine/tween/tween_server.h"
#include "engine/ui/rect_transform.h"

namespace Talvo::PrototypeTemplate::detail {

pulley::TweenHandle TweenAnchoredX(pulley::TweenServer& tweens, pulley::RectTransform& rect,
                                   float x, float seconds, const pulley::TweenId& id) {
    // The rectangle is the target: its removal kills the tween before the setter can touch it.
    pulley::RectTransform* target = &rect;
    // The start value comes from the rectangle through the getter, not from the caller, so a slide
    // built after another was killed goes on from where that one stopped.
    return tweens
        .To<float>([target] { return target->AnchoredPosition().x; },
                   [target](float value) { target->SetAnchoredPositionX(value); }, x, seconds)
        .SetTarget(rect)
        .SetId(id);
}

pulley::TweenHandle TweenAnchoredY(pulley::TweenServer& tweens, pulley::RectTransform& rect,
                                   float y, float seconds, const pulley::TweenId& id) {
    // The lambdas outlive this call, so they capture their own copy of the pointer.
    pulley::RectTransform* target = &rect;
    return tweens
        .To<float>([target] { return target->AnchoredPosition().y; },
                   [target](float value) { target->SetAnchoredPositionY(value); }, y, seconds)
        .SetTarget(rect)
        .SetId(id);
}

} // namespace Talvo::PrototypeTemplate::detail
