// The settings of a tween, with their usual values, and the states of its life cycle.
#pragma once

#include "engine/core/curve.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_id.h"

#include <optional>

namespace pulley {

/// How a tween with several loops plays each cycle after the first.
enum class LoopType {
    /// From the start value again.
    Restart,
    /// Backwards and forwards in turn (the backward cycles mirror the ease in time).
    Yoyo,
    /// Onwards: every cycle starts where the previous ended (start and end grow by the change).
    Incremental,
};

/// Life cycle of a tween (see tween_server.h).
enum class TweenState {
    /// Built this frame; advances from the next frame's tween phase on.
    Created,
    /// Counting its delay down.
    Delayed,
    /// Playing its cycles (it may be paused).
    Playing,
    /// Reached its end, ran OnComplete and is gone.
    Completed,
    /// Removed before its end (killed, its target removed, or its server gone).
    Killed,
};

/// Everything a tween's builder or handle can set, with the usual values; pass one to a
/// builder, or change one field at a time through the handle.
struct TweenOptions {
    /// Seconds before the first cycle starts, counted once (not per loop). Must be >= 0.
    float delaySeconds = 0.0f;
    Ease ease = kDefaultEase;
    EaseParameters easeParameters;
    /// When set, replaces `ease`: progress = the curve at the normalised time 0..1.
    std::optional<AnimationCurve> easeCurve;
    /// Number of cycles, or -1 for endless. Must be -1 or >= 1.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    /// Advance with unscaled time, unaffected by the time scale (interface animations).
    bool unscaledTime = false;
    /// The end value is an offset from the start value captured when the tween starts.
    bool relative = false;
    TweenId id;
};

} // namespace pulley
