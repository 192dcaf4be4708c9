/*
 * Builds tweens that read and write one placement property of a transform through a getter and
 * setter pair. Each builder hands the pair to the tween server and sets the transform as target in
 * the same chain, because the closures hold a raw pointer that only the target link guards. Tweens
 * that write the same property, such as MoveTo and JumpTo, overwrite each other if they run
 * together.
 */
#include "engine/tween/transform_tweens.h"

#include "engine/core/transform.h"

namespace pulley {

// The lambdas capture the transform's address: its target lifeline guarantees they are never
// called once the transform is freed.

TweenHandle MoveTo(TweenServer& tweens, Transform& transform, Vector3 endPosition,
                   float durationSeconds) {
    Transform* t = &transform;
    return tweens
        .To<Vector3>([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); },
                     endPosition, durationSeconds)
        .SetTarget(transform);
}

TweenHandle LocalMoveTo(TweenServer& tweens, Transform& transform, Vector3 endLocalPosition,
                        float durationSeconds) {
    // Works in the parent's space, so a parent that moves during the tween carries the object
    // along, whereas MoveTo writes world positions regardless of the parent.
    Transform* t = &transform;
    return tweens
        .To<Vector3>([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                     endLocalPosition, durationSeconds)
        .SetTarget(transform);
}

TweenHandle ScaleTo(TweenServer& tweens, Transform& transform, Vector3 endScale,
                    float durationSeconds) {
    Transform* t = &transform;
    return tweens
        .To<Vector3>([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); },
                     endScale, durationSeconds)
        .SetTarget(transform);
}

TweenHandle ScaleTo(TweenServer& tweens, Transform& transform, float endScale,
                    float durationSeconds) {
    // Only the end value is uniform: from scale (1, 2, 1) to 0.25 the axes change by -0.75, -1.75
    // and -0.75, so proportions shift on the way.
    return ScaleTo(tweens, transform, Vector3(endScale), durationSeconds);
}

TweenHandle RotateTo(TweenServer& tweens, Transform& transform, Quaternion endRotation,
                     float durationSeconds) {
    // A quaternion holds an orientation, not a number of turns: from no rotation, an end of 270
    // degrees about an axis plays as 90 degrees the other way.
    Transform* t = &transform;
    return tweens
        .To<Quaternion>([t] { return t->Rotation(); }, [t](Quaternion q) { t->SetRotation(q); },
                        endRotation, durationSeconds)
        .SetTarget(transform);
}

TweenHandle LocalRotateTo(TweenServer& tweens, Transform& transform, Quaternion endLocalRotation,
                          float durationSeconds) {
    Transform* t = &transform;
    return tweens
        .To<Quaternion>([t] { return t->LocalRotation(); },
                        [t](Quaternion q) { t->SetLocalRotation(q); }, endLocalRotation,
                        durationSeconds)
        .SetTarget(transform);
}

TweenHandle JumpTo(TweenServer& tweens, Transform& transform, Vector3 endPosition, float jumpPower,
                   int jumpCount, float durationSeconds) {
    Transform* t = &transform;
    // The setter receives ground position plus hop height. With power 2 and 2 hops, eased progress
    // 0.25 is halfway through the first hop, at height 2, and 0.5 is back on the ground line.
    return tweens
        .Jump([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, endPosition,
              jumpPower, jumpCount, durationSeconds)
        .SetTarget(transform);
}

} // namespace pulley
