// The slides the animated windows build: one coordinate of a layout rectangle's anchored
// position, tagged with the window's id so that the window can kill all its tweens at once.
#pragma once

#include "engine/tween/tween_handle.h"

namespace pulley {
class RectTransform;
class TweenId;
class TweenServer;
} // namespace pulley

namespace Talvo::PrototypeTemplate::detail {

/// Tweens the anchored x of `rect` to `x` canvas units over `seconds` (y is left as it is) with
/// the default ease; the rectangle is the tween's target and `id` its id.
pulley::TweenHandle TweenAnchoredX(pulley::TweenServer& tweens, pulley::RectTransform& rect,
                                   float x, float seconds, const pulley::TweenId& id);
/// The same for the anchored y (x is left as it is).
pulley::TweenHandle TweenAnchoredY(pulley::TweenServer& tweens, pulley::RectTransform& rect,
                                   float y, float seconds, const pulley::TweenId& id);

} // namespace Talvo::PrototypeTemplate::detail
