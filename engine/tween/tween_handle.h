// TweenHandle: a value that names one tween (or sequence) and can tell whether it still exists.
//
// Handles are cheap to copy and never own the tween: the TweenServer does. Once the tween has
// completed or been killed the handle reads as inactive, State() says how it ended, and control
// calls (Kill, Complete, Pause, ...) do nothing, so keeping a handle to "the last fade" and
// killing it later is always safe.
//
// Settings return the handle so calls chain:
//   tweens.To(get, set, 1.0f, 0.35f).SetEase(Ease::OutBack).OnComplete([this] { Opened(); });
// A setting on a handle whose tween is gone is a misuse and throws std::logic_error; so is a
// timing setting (delay, loops, From, relative) once the tween has started, and any timing or
// control call on a tween that has been added to a sequence: the sequence drives it.
#pragma once

#include "engine/core/curve.h"
#include "engine/tween/tween_options.h"

#include <functional>
#include <memory>

namespace pulley {

class Component;
class GameObject;
class TweenServer;

namespace detail {
class TweenNode;
struct TweenStatus;
} // namespace detail

class TweenHandle {
public:
    /// A handle to nothing: inactive, state Killed.
    TweenHandle() = default;

    // --- State ----------------------------------------------------------------------------------

    /// The tween exists: it has neither completed nor been killed (it may be paused or delayed).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    /// Active and not paused (counting its delay down counts as playing).
    bool IsPlaying() const;
    /// Where it is in its life cycle; Completed or Killed once gone (Killed for an empty handle).
    TweenState State() const;
    /// It was added to a sequence.
    bool IsNested() const;
    /// Seconds played so far, delay excluded: over all loops, or within the current loop.
    double ElapsedSeconds(bool includeLoops = true) const;
    /// One cycle, or all loops (+infinity for endless loops); 0 once gone.
    double DurationSeconds(bool includeLoops = true) const;
    /// Cycles finished so far.
    int CompletedLoops() const;
    /// A copy of its settings. Throws std::logic_error once gone.
    TweenOptions Options() const;

    // --- Settings -------------------------------------------------------------------------------

    /// Seconds before it starts (default 0). In a sequence the delay moves its place instead.
    TweenHandle& SetDelay(float seconds);
    /// The ease (default OutQuad); sequences have none (their children's eases apply).
    TweenHandle& SetEase(Ease ease);
    /// Back eases: the overshoot (default 1.70158); Elastic eases: the amplitude (default 1).
    TweenHandle& SetEase(Ease ease, float overshootOrAmplitude);
    /// Elastic eases: amplitude (default 1) and period in normalised time (default 0.3).
    TweenHandle& SetEase(Ease ease, float amplitude, float period);
    /// A curve as the ease: progress = curve at the normalised time 0..1.
    TweenHandle& SetEase(AnimationCurve curve);
    /// Cycles (-1 endless, else >= 1) and how they follow each other (default 1, Restart).
    /// Sequences take Restart and Yoyo, not Incremental.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Advance with unscaled time (true) or scaled time (false, default).
    TweenHandle& SetUpdate(bool unscaledTime);
    TweenHandle& SetId(TweenId id);
    /// The object the tween animates: its removal kills the tween before a setter or callback
    /// could touch it, and KillByTarget / CompleteByTarget find the tween by it.
    TweenHandle& SetTarget(const GameObject& target);
    TweenHandle& SetTarget(const Component& target);
    /// The end value is an offset from the start value (default false).
    TweenHandle& SetRelative(bool relative = true);
    /// Plays from the end value (offset from the current value when `relative`) to the value the
    /// getter gives now, and writes the from value at once. Value tweens only.
    TweenHandle& From(bool relative = false);
    /// Applies every field of `options` (the same checks as the single setters).
    TweenHandle& SetOptions(const TweenOptions& options);

    /// Callbacks, each replacing the previous one. OnStart: when it first plays (after the
    /// delay). OnUpdate: after every render. OnStepComplete: at the end of every cycle.
    /// OnComplete: once at the end of the last cycle. OnKill: when a top-level tween goes, by
    /// completing or being killed; never when it goes because its target was removed.
    TweenHandle& OnStart(std::function<void()> callback);
    TweenHandle& OnUpdate(std::function<void()> callback);
    TweenHandle& OnStepComplete(std::function<void()> callback);
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& OnKill(std::function<void()> callback);

    // --- Control (no effect once gone; std::logic_error on a nested tween) -------------------

    /// Removes it where it stands: no OnComplete, OnKill runs. With `complete`, Complete() first
    /// (an endless tween is only killed).
    void Kill(bool complete = false);
    /// Jumps to the end of the last loop: values at their ends, the sequence callbacks not yet
    /// reached run, then OnComplete and OnKill. No effect on endless loops, which have no end.
    void Complete();
    void Pause();
    void Play();
    /// Back to the start values with the delay to count again, playing.
    void Restart();
    /// Back to the start values, paused.
    void Rewind();

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
        return a._status == b._status;
    }

protected:
    friend class TweenServer;
    friend class SequenceHandle;
    TweenHandle(std::shared_ptr<detail::TweenStatus> status, detail::TweenNode* node);

    /// The node; throws std::logic_error when the tween is gone.
    detail::TweenNode& Live(const char* operation) const;
    /// The node, or nullptr when the tween is gone.
    detail::TweenNode* Find() const;
    /// The node for a timing setting: live, top level, not started.
    detail::TweenNode& Unstarted(const char* operation) const;
    /// The node for a control call: live and top level, or nullptr once gone.
    detail::TweenNode* Controllable(const char* operation) const;

private:
    std::shared_ptr<detail::TweenStatus> _status;
    detail::TweenNode* _node = nullptr;
};

} // namespace pulley
