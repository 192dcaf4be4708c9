/*
 * Drives a node's playhead and life cycle. AdvanceRoot spends frame time on the delay first, then
 * passes the clamped position to the virtual Goto; a tweener's Goto reads its start value once,
 * renders the eased progress and hands over to AfterMove for the callbacks. A callback may kill
 * the tree, so the code checks the root again after running one and stops if it is gone. Handles
 * see the outcome through the shared status, which is marked before OnKill runs.
 */
#include "engine/tween/tween_node.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace pulley::detail {

namespace {

/// Resets a flag when a scope ends, also by an exception from a callback.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : _flag(flag) {
        _flag = true;
    }
    // Clears the flag instead of restoring its earlier value, so scopes on one flag must not nest.
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
};

} // namespace

TweenNode::TweenNode(TweenServer& server, double cycleSeconds)
    : _server(server)
    , _cycleSeconds(cycleSeconds) {}

TweenNode::~TweenNode() {
    // A node destroyed while still alive reads as Killed through its handles; an ending already
    // recorded is kept.
    if (_status->alive) {
        _status->alive = false;
        _status->state = TweenState::Killed;
    }
}

TweenNode& TweenNode::Root() {
    TweenNode* node = this;
    while (node->_parent != nullptr) {
        node = node->_parent;
    }
    return *node;
}

const TweenNode& TweenNode::Root() const {
    const TweenNode* node = this;
    while (node->_parent != nullptr) {
        node = node->_parent;
    }
    return *node;
}

double TweenNode::FullSeconds() const {
    if (IsEndless()) {
        return std::numeric_limits<double>::infinity();
    }
    return _cycleSeconds * options.loops;
}

int TweenNode::CompletedLoops() const {
    return CyclesDoneAt(_elapsed);
}

int TweenNode::CyclesDoneAt(double elapsed) const {
    // At the end the count is exactly the loop setting, whatever the division below would round
    // to. A finite node without length also returns here, as its full length is 0.
    if (!IsEndless() && elapsed >= FullSeconds()) {
        return options.loops;
    }
    if (_cycleSeconds <= 0.0) {
        return 0;
    }
    return static_cast<int>(std::floor(elapsed / _cycleSeconds));
}

bool TweenNode::LinksAlive() const {
    return target == nullptr || target->alive;
}

bool TweenNode::Matches(const std::function<bool(const TweenNode&)>& test) const {
    return test(*this);
}

void TweenNode::MarkGone(TweenState state) {
    _status->alive = false;
    _status->state = state;
}

void TweenNode::ApplyFrom(bool) {
    throw std::logic_error("From is only supported by value tweens");
}

void TweenNode::Call(const std::function<void()>& callback) {
    if (callback) {
        std::function<void()> copy = callback;
        copy();
    }
}

double TweenNode::CycleTimeAt(double elapsed, bool forward, int& loop) const {
    double t;
    if (_cycleSeconds <= 0.0) {
        // No length: a forward move lands on the end of the last loop, a backward one on the start.
        loop = forward && !IsEndless() ? options.loops - 1 : 0;
        t = forward ? 1.0 : 0.0;
    } else if (!IsEndless() && elapsed >= FullSeconds()) {
        loop = options.loops - 1;
        // The end belongs to the last loop: with two 0.5 s cycles, 1.0 s gives loop 1 at t = 1,
        // not the start of a third cycle.
        t = 1.0;
    } else {
        const double cycles = std::floor(elapsed / _cycleSeconds);
        loop = static_cast<int>(cycles);
        // With 0.5 s cycles, 0.75 s is loop 1 at t = 0.5. The clamp below absorbs rounding at the
        // cycle's edges.
        t = (elapsed - cycles * _cycleSeconds) / _cycleSeconds;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
    if (options.loopType == LoopType::Yoyo && loop % 2 == 1) {
        t = 1.0 - t;
    }
    return t;
}

float TweenNode::EaseAt(double t) const {
    const auto time = static_cast<float>(t);
    if (options.easeCurve) {
        return options.easeCurve->Evaluate(time);
    }
    return EvaluateEase(options.ease, time, options.easeParameters);
}

void TweenNode::AfterMove(double oldElapsed, double newElapsed, bool fire, bool forward) {
    if (fire) {
        Call(callbacks.onUpdate);
        if (RootGone()) {
            return;
        }
        if (forward && _cycleSeconds > 0.0 && callbacks.onStepComplete) {
            // One step may finish several cycles: moving from 0.4 s to 1.1 s with 0.5 s cycles
            // makes two calls.
            for (int n = CyclesDoneAt(newElapsed) - CyclesDoneAt(oldElapsed); n > 0; --n) {
                Call(callbacks.onStepComplete);
                if (RootGone()) {
                    return;
                }
            }
        }
    }
    const bool atEnd = forward && !IsEndless() && newElapsed >= FullSeconds();
    // Remembers the arrival so that OnComplete runs once per arrival; moving off the end re-arms
    // it. A silent move to the end counts as an arrival too.
    if (atEnd && !_atEnd) {
        _atEnd = true;
        if (fire) {
            Call(callbacks.onComplete);
        }
    } else if (!atEnd) {
        _atEnd = false;
    }
}

// --- Top-level life cycle ---------------------------------------------------------------------

void TweenNode::AdvanceRoot(double deltaSeconds) {
    if (!IsAlive() || paused) {
        return;
    }
    if (!LinksAlive()) {
        MarkGone(TweenState::Killed); // its callbacks would touch the removed object
        return;
    }
    if (_status->state == TweenState::Created) {
        _status->state = options.delaySeconds > 0.0f ? TweenState::Delayed : TweenState::Playing;
    }
    if (_status->state == TweenState::Delayed) {
        _delayElapsed += deltaSeconds;
        if (_delayElapsed < options.delaySeconds) {
            return;
        }
        // Time beyond the delay is played at once: a 0.5 s delay that has counted to 0.55 s leaves
        // 0.05 s for the first cycle.
        deltaSeconds = _delayElapsed - options.delaySeconds;
        _status->state = TweenState::Playing;
    }
    const double target = std::min(_elapsed + deltaSeconds, FullSeconds());
    {
        FlagScope updating(_updating);
        Goto(target, true, true);
    }
    // A callback killed it during the step; finishing it now would run OnKill a second time and
    // overwrite the Killed state.
    if (!IsAlive()) {
        return;
    }
    if (!IsEndless() && target >= FullSeconds()) {
        Finish(TweenState::Completed);
    } else if (_completeRequested) {
        _completeRequested = false;
        CompleteRoot();
    }
}

void TweenNode::CompleteRoot() {
    if (!IsAlive() || IsEndless()) {
        return;
    }
    if (!LinksAlive()) {
        MarkGone(TweenState::Killed);
        return;
    }
    if (_updating) {
        _completeRequested = true; // finished once the current step has rendered
        return;
    }
    // Completing skips any delay still to be counted.
    _status->state = TweenState::Playing;
    {
        FlagScope updating(_updating);
        Goto(FullSeconds(), true, true);
    }
    if (IsAlive()) {
        Finish(TweenState::Completed);
    }
}

void TweenNode::KillRoot(bool runOnKill) {
    if (!IsAlive()) {
        return;
    }
    const bool linked = LinksAlive();
    // Marked gone before OnKill, so a Kill from inside the callback returns early.
    MarkGone(TweenState::Killed);
    if (runOnKill && linked) {
        Call(callbacks.onKill);
    }
}

void TweenNode::RestartRoot(bool pause) {
    if (!IsAlive()) {
        return;
    }
    if (!LinksAlive()) {
        MarkGone(TweenState::Killed);
        return;
    }
    // A node that never rendered has no start values to go back to. The move is silent and
    // backward, so no callbacks run.
    if (_started) {
        Goto(0.0, false, false);
    }
    _delayElapsed = 0.0;
    if (_status->state != TweenState::Created) {
        _status->state = options.delaySeconds > 0.0f ? TweenState::Delayed : TweenState::Playing;
    }
    paused = pause;
}

void TweenNode::Finish(TweenState state) {
    MarkGone(state);
    Call(callbacks.onKill);
}

// --- Tweener ----------------------------------------------------------------------------------

void Tweener::Goto(double elapsed, bool fire, bool forward) {
    if (!_started) {
        // Set before Startup and OnStart, so a nested Goto would not start it twice.
        _started = true;
        Startup();
        if (fire) {
            Call(callbacks.onStart);
            if (RootGone()) {
                return;
            }
        }
    }
    const double old = _elapsed;
    // Stored before rendering, so callbacks that ask for the elapsed time get the new position.
    _elapsed = elapsed;
    int loop = 0;
    const double t = CycleTimeAt(elapsed, forward, loop);
    Render(EaseAt(t), options.loopType == LoopType::Incremental ? loop : 0);
    AfterMove(old, elapsed, fire, forward);
}

} // namespace pulley::detail
