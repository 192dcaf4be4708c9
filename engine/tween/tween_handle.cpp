/*
 * Gives game code a handle to a tween that may end at any time. The shared status outlives the
 * node and tells whether the raw node pointer may still be used, so access goes through Find or
 * one of the guards built on it. Settings throw when the tween is gone, while queries other than
 * Options return a neutral value and control calls do nothing. Calls that would disturb a parent
 * sequence's timing or playback are refused on its children.
 */
#include "engine/tween/tween_handle.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween_node.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

void CheckFinite(float value, const char* what) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument(std::string(what) + " must be finite");
    }
}

} // namespace

TweenHandle::TweenHandle(std::shared_ptr<detail::TweenStatus> status, detail::TweenNode* node)
    : _status(std::move(status))
    , _node(node) {}

// The status is tested before the node pointer is handed out, because the pointer alone cannot
// show whether the node still exists. A default-constructed handle has no status and yields null
// as well.
detail::TweenNode* TweenHandle::Find() const {
    return _status && _status->alive ? _node : nullptr;
}

detail::TweenNode& TweenHandle::Live(const char* operation) const {
    detail::TweenNode* node = Find();
    if (node == nullptr) {
        // State reads only the shared status, so it still works here without the node. A
        // default-constructed handle reports "been killed".
        throw std::logic_error(std::string(operation) + ": the tween has " +
                               (State() == TweenState::Completed ? "completed" : "been killed"));
    }
    return *node;
}

// Guards the settings that change a tween's length or place. A sequence works out a child's span
// when it is inserted, so a later change of delay or loops would no longer fit the timeline.
detail::TweenNode& TweenHandle::Unstarted(const char* operation) const {
    detail::TweenNode& node = Live(operation);
    if (node.Parent() != nullptr) {
        throw std::logic_error(std::string(operation) +
                               ": the tween is in a sequence, which sets its timing");
    }
    if (node.HasStarted() || node.Status()->state != TweenState::Created) {
        throw std::logic_error(std::string(operation) + ": the tween has already started");
    }
    return node;
}

// Unlike Live, this returns null for a tween that is gone, which turns control calls into no-ops.
// A nested tween still throws, because its root drives it.
detail::TweenNode* TweenHandle::Controllable(const char* operation) const {
    detail::TweenNode* node = Find();
    if (node != nullptr && node->Parent() != nullptr) {
        throw std::logic_error(std::string(operation) +
                               ": the tween is in a sequence; control the sequence instead");
    }
    return node;
}

// --- State ------------------------------------------------------------------------------------

bool TweenHandle::IsActive() const {
    return Find() != nullptr;
}

bool TweenHandle::IsPlaying() const {
    const detail::TweenNode* node = Find();
    // Pausing sets the flag on the root only, so a nested tween has to look there.
    return node != nullptr && !node->Root().paused;
}

TweenState TweenHandle::State() const {
    return _status ? _status->state : TweenState::Killed;
}

bool TweenHandle::IsNested() const {
    const detail::TweenNode* node = Find();
    return node != nullptr && node->Parent() != nullptr;
}

double TweenHandle::ElapsedSeconds(bool includeLoops) const {
    const detail::TweenNode* node = Find();
    if (node == nullptr) {
        return 0.0;
    }
    // A zero-length cycle must not reach the fmod below, which would return NaN.
    if (includeLoops || node->CycleSeconds() <= 0.0) {
        return node->Elapsed();
    }
    // At the very end fmod would give 0. With three 2 s loops, 5 s elapsed gives 1, but 6 s gives
    // the full 2.
    if (!node->IsEndless() && node->Elapsed() >= node->FullSeconds()) {
        return node->CycleSeconds();
    }
    return std::fmod(node->Elapsed(), node->CycleSeconds());
}

double TweenHandle::DurationSeconds(bool includeLoops) const {
    const detail::TweenNode* node = Find();
    if (node == nullptr) {
        return 0.0;
    }
    return includeLoops ? node->FullSeconds() : node->CycleSeconds();
}

int TweenHandle::CompletedLoops() const {
    const detail::TweenNode* node = Find();
    return node == nullptr ? 0 : node->CompletedLoops();
}

TweenOptions TweenHandle::Options() const {
    // Returned by value, so editing the result does not affect the tween until it is passed to
    // SetOptions.
    return Live("Options").options;
}

// --- Settings ---------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetDelay(float seconds) {
    detail::TweenNode& node = Unstarted("SetDelay");
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        throw std::invalid_argument("SetDelay: the delay must be a finite number of seconds >= 0");
    }
    node.options.delaySeconds = seconds;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    // Only Live is required, so the ease can change while the tween plays or sits in a sequence.
    detail::TweenNode& node = Live("SetEase");
    if (node.IsSequence()) {
        throw std::logic_error("SetEase: a sequence has no ease of its own");
    }
    // InOutBounce must stay the last enumerator for this range check to hold. It catches integers
    // cast to Ease.
    if (static_cast<int>(ease) < 0 ||
        static_cast<int>(ease) > static_cast<int>(Ease::InOutBounce)) {
        throw std::invalid_argument("SetEase: unknown ease " +
                                    std::to_string(static_cast<int>(ease)));
    }
    node.options.ease = ease;
    // A custom curve and a named ease replace each other, so an earlier curve has to go.
    node.options.easeCurve.reset();
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease, float overshootOrAmplitude) {
    // The value is checked before the ease is set, so a refused number leaves the tween as it was.
    CheckFinite(overshootOrAmplitude, "SetEase: the overshoot or amplitude");
    SetEase(ease);
    detail::TweenNode& node = Live("SetEase");
    // The one number serves two parameters: Elastic eases take it as amplitude, the others as
    // overshoot, which only the Back eases use.
    if (ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic) {
        node.options.easeParameters.amplitude = overshootOrAmplitude;
    } else {
        node.options.easeParameters.overshoot = overshootOrAmplitude;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease, float amplitude, float period) {
    CheckFinite(amplitude, "SetEase: the amplitude");
    // The negated comparison also refuses NaN. EvaluateEase throws on an Elastic period that is
    // not above 0, so a bad one is caught here rather than during playback.
    if (!(period > 0.0f) || !std::isfinite(period)) {
        throw std::invalid_argument("SetEase: the period must be > 0");
    }
    SetEase(ease);
    detail::TweenNode& node = Live("SetEase");
    node.options.easeParameters.amplitude = amplitude;
    node.options.easeParameters.period = period;
    return *this;
}

TweenHandle& TweenHandle::SetEase(AnimationCurve curve) {
    detail::TweenNode& node = Live("SetEase");
    if (node.IsSequence()) {
        throw std::logic_error("SetEase: a sequence has no ease of its own");
    }
    // options.ease keeps its old value underneath; SetOptions likewise looks at the curve first.
    node.options.easeCurve = std::move(curve);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    detail::TweenNode& node = Unstarted("SetLoops");
    if (loops == 0 || loops < -1) {
        throw std::invalid_argument("SetLoops: loops must be -1 (endless) or at least 1, got " +
                                    std::to_string(loops));
    }
    // A sequence's walks know only two patterns, mirrored odd cycles or a reset before each cycle,
    // so there is nothing for Incremental to build on.
    if (node.IsSequence() && type == LoopType::Incremental) {
        throw std::invalid_argument("SetLoops: a sequence loops with Restart or Yoyo only");
    }
    node.options.loops = loops;
    node.options.loopType = type;
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    detail::TweenNode& node = Live("SetUpdate");
    // Children are moved by their sequence's playhead, so a clock of their own would have no
    // meaning.
    if (node.Parent() != nullptr) {
        throw std::logic_error("SetUpdate: the tween is in a sequence, which sets its clock");
    }
    node.options.unscaledTime = unscaledTime;
    return *this;
}

TweenHandle& TweenHandle::SetId(TweenId id) {
    Live("SetId").options.id = std::move(id);
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const GameObject& target) {
    // Stores the target's lifeline and replaces the previous target; a tween has one at a time.
    Live("SetTarget").target = target.GetLifeline();
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const Component& target) {
    Live("SetTarget").target = target.GetLifeline();
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    detail::TweenNode& node = Live("SetRelative");
    // The flag is read when the tween starts, as in JumpTweener::Startup, where it decides whether
    // the end is an offset. Setting it later would come too late.
    if (node.HasStarted()) {
        throw std::logic_error("SetRelative: the tween has already started");
    }
    node.options.relative = relative;
    return *this;
}

TweenHandle& TweenHandle::From(bool relative) {
    detail::TweenNode& node = Live("From");
    if (node.HasStarted()) {
        throw std::logic_error("From: the tween has already started");
    }
    // The tween's functions may hold the target's address, so the target must still exist before
    // ApplyFrom runs.
    if (!node.LinksAlive()) {
        throw std::logic_error("From: the tween's target has been removed");
    }
    node.ApplyFrom(relative);
    return *this;
}

// Goes through the individual setters so that their checks apply. Loops, clock and relative are
// compared first, because their setters can refuse a started or nested tween even when the value
// would not change.
TweenHandle& TweenHandle::SetOptions(const TweenOptions& options) {
    detail::TweenNode& node = Live("SetOptions");
    // A child's delay was cleared when its sequence took it in, so options without a delay pass
    // here without tripping SetDelay's guard.
    if (options.delaySeconds != 0.0f || node.options.delaySeconds != 0.0f) {
        SetDelay(options.delaySeconds);
    }
    // A sequence has no ease and SetEase would throw, so the ease part of the options is ignored
    // for it.
    if (!node.IsSequence()) {
        if (options.easeCurve) {
            SetEase(*options.easeCurve);
        } else {
            SetEase(options.ease);
            // The one-argument SetEase leaves the shape parameters alone, so they are copied
            // separately.
            node.options.easeParameters = options.easeParameters;
        }
    }
    if (options.loops != node.options.loops || options.loopType != node.options.loopType) {
        SetLoops(options.loops, options.loopType);
    }
    if (options.unscaledTime != node.options.unscaledTime) {
        SetUpdate(options.unscaledTime);
    }
    if (options.relative != node.options.relative) {
        SetRelative(options.relative);
    }
    SetId(options.id);
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
    // Each event holds a single callback, and setting another replaces it. The same goes for the
    // setters below.
    Live("OnStart").callbacks.onStart = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    Live("OnUpdate").callbacks.onUpdate = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> callback) {
    Live("OnStepComplete").callbacks.onStepComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    Live("OnComplete").callbacks.onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnKill(std::function<void()> callback) {
    Live("OnKill").callbacks.onKill = std::move(callback);
    return *this;
}

// --- Control ----------------------------------------------------------------------------------

void TweenHandle::Kill(bool complete) {
    if (detail::TweenNode* node = Controllable("Kill")) {
        if (complete) {
            node->CompleteRoot();
            // Going on to KillRoot here would end the tween before its pending completion could
            // take place.
            if (node->CompletePending()) {
                return; // called from its own callback: it completes when this step ends
            }
        }
        node->KillRoot(true);
    }
}

void TweenHandle::Complete() {
    if (detail::TweenNode* node = Controllable("Complete")) {
        node->CompleteRoot();
    }
}

void TweenHandle::Pause() {
    if (detail::TweenNode* node = Controllable("Pause")) {
        // Only the flag changes, so the position is kept and Play can carry on from it.
        node->paused = true;
    }
}

void TweenHandle::Play() {
    if (detail::TweenNode* node = Controllable("Play")) {
        node->paused = false;
    }
}

void TweenHandle::Restart() {
    if (detail::TweenNode* node = Controllable("Restart")) {
        node->RestartRoot(false);
    }
}

void TweenHandle::Rewind() {
    if (detail::TweenNode* node = Controllable("Rewind")) {
        // Rewind and Restart share RestartRoot and differ only in this argument.
        node->RestartRoot(true);
    }
}

} // namespace pulley
