// Shortcut builders for the placement of a Transform. Each sets the transform as the tween's
// target, so removing its object kills the tween and KillByTarget(transform) finds it.
//
//   MoveTo(tweens, GetTransform(), target, 0.5f).SetEase(Ease::OutBounce);
//
// Durations are seconds (>= 0); the start values are read when the tween starts playing.
#pragma once

#include "engine/core/types.h"
#include "engine/tween/tween_server.h"

namespace pulley {

class Transform;

/// World position to `endPosition`.
TweenHandle MoveTo(TweenServer& tweens, Transform& transform, Vector3 endPosition,
                   float durationSeconds);
/// Local position (relative to the parent) to `endLocalPosition`.
TweenHandle LocalMoveTo(TweenServer& tweens, Transform& transform, Vector3 endLocalPosition,
                        float durationSeconds);
/// Local scale to `endScale`.
TweenHandle ScaleTo(TweenServer& tweens, Transform& transform, Vector3 endScale,
                    float durationSeconds);
/// Local scale to (endScale, endScale, endScale).
TweenHandle ScaleTo(TweenServer& tweens, Transform& transform, float endScale,
                    float durationSeconds);
/// World rotation to `endRotation`, the shorter way round.
TweenHandle RotateTo(TweenServer& tweens, Transform& transform, Quaternion endRotation,
                     float durationSeconds);
/// Local rotation to `endLocalRotation`, the shorter way round.
TweenHandle LocalRotateTo(TweenServer& tweens, Transform& transform, Quaternion endLocalRotation,
                          float durationSeconds);
/// World position to `endPosition` in `jumpCount` (>= 1) hops of height `jumpPower` along world
/// up (see TweenServer::Jump).
TweenHandle JumpTo(TweenServer& tweens, Transform& transform, Vector3 endPosition, float jumpPower,
                   int jumpCount, float durationSeconds);

} // namespace pulley
