// The tween engine's own nodes: one per tween or sequence, owned by the server (top level) or by
// the sequence they were added to. Game code never sees them: it holds TweenHandles
// (tween_handle.h) and builds tweens through the TweenServer (tween_server.h).
//
// Time model. A node has a cycle duration and a number of loops; its playhead ("elapsed") runs
// from 0 to cycle x loops (endless: without end) and excludes the delay. Goto moves the playhead
// and renders what it passes: a tweener renders its value at the new position, a sequence renders
// every child whose span it crosses, in time order (in reverse order when moving backwards).
#pragma once

#include "engine/core/ref.h"
#include "engine/tween/tween_options.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace pulley {

class TweenServer;

namespace detail {

/// Shared by a node and its handles; outlives the node so a handle can still say how it ended.
struct TweenStatus {
    bool alive = true;
    TweenState state = TweenState::Created;
};

struct TweenCallbacks {
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

class TweenNode {
public:
    TweenNode(TweenServer& server, double cycleSeconds);
    virtual ~TweenNode();
    TweenNode(const TweenNode&) = delete;
    TweenNode& operator=(const TweenNode&) = delete;

    // --- Identity and tree --------------------------------------------------------------------

    TweenServer& Server() const { return _server; }
    TweenNode* Parent() const { return _parent; }
    void SetParent(TweenNode* parent) { _parent = parent; }
    TweenNode& Root();
    const TweenNode& Root() const;
    const std::shared_ptr<TweenStatus>& Status() const { return _status; }
    bool IsAlive() const { return _status->alive; }
    virtual bool IsSequence() const { return false; }

    // --- Settings -------------------------------------------------------------------------------

    TweenOptions options;
    TweenCallbacks callbacks;
    /// The object whose removal ends this tween (and whose tweens KillByTarget finds).
    std::shared_ptr<const Lifeline> target;
    /// Frame count of the frame the node was built in (it advances from the next one).
    std::int64_t createdFrame = 0;
    bool paused = false;

    double CycleSeconds() const { return _cycleSeconds; }
    /// Cycle x loops; +infinity for endless loops.
    double FullSeconds() const;
    bool IsEndless() const { return options.loops < 0; }
    double Elapsed() const { return _elapsed; }
    int CompletedLoops() const;
    /// True once it has rendered (captured its start values).
    bool HasStarted() const { return _started; }

    // --- Whole-tree queries ---------------------------------------------------------------------

    /// False when this node's target, or any child's, has been removed.
    virtual bool LinksAlive() const;
    /// True when `test` holds for this node or any node inside it.
    virtual bool Matches(const std::function<bool(const TweenNode&)>& test) const;
    /// Marks this node and every node inside it as gone with `state`.
    virtual void MarkGone(TweenState state);

    // --- Playing --------------------------------------------------------------------------------

    /// Moves the playhead to `elapsed` (0..FullSeconds) and renders; runs callbacks when `fire`.
    /// `forward` tells a node whose span has no length which end to show.
    virtual void Goto(double elapsed, bool fire, bool forward) = 0;
    /// Starts from the end value, which becomes the value read now (see TweenHandle::From).
    virtual void ApplyFrom(bool relative);

    // --- Life cycle of a top-level node (driven by the server and the handles) -------------

    void AdvanceRoot(double deltaSeconds);
    void CompleteRoot();
    /// Removes the node; OnKill runs when `runOnKill`.
    void KillRoot(bool runOnKill);
    void RestartRoot(bool pause);
    /// A Complete asked for from inside the node's own update, done once that step ends.
    bool CompletePending() const { return _completeRequested; }

protected:
    void SetCycleSeconds(double seconds) { _cycleSeconds = seconds; }
    /// The root was removed while this node was rendering (a callback killed it).
    bool RootGone() { return !Root().IsAlive(); }
    /// Runs a callback (a copy, so the callback may replace itself).
    static void Call(const std::function<void()>& callback);
    /// Normalised time 0..1 of the cycle at `elapsed` (mirrored on Yoyo's backward cycles) and
    /// that cycle's index.
    double CycleTimeAt(double elapsed, bool forward, int& loop) const;
    /// The eased progress at normalised time t.
    float EaseAt(double t) const;
    /// After the playhead moved: OnUpdate, OnStepComplete per finished cycle, OnComplete.
    void AfterMove(double oldElapsed, double newElapsed, bool fire, bool forward);

    bool _started = false;
    double _elapsed = 0.0;

private:
    void Finish(TweenState state);
    int CyclesDoneAt(double elapsed) const;

    TweenServer& _server;
    TweenNode* _parent = nullptr;
    std::shared_ptr<TweenStatus> _status = std::make_shared<TweenStatus>();
    double _cycleSeconds;
    double _delayElapsed = 0.0;
    bool _atEnd = false;
    bool _updating = false;
    bool _completeRequested = false;
};

/// A node that renders one value from its eased progress.
class Tweener : public TweenNode {
public:
    using TweenNode::TweenNode;

    void Goto(double elapsed, bool fire, bool forward) override;

protected:
    /// Reads the start value (once, when first rendered).
    virtual void Startup() = 0;
    /// Writes the value at `eased` progress of cycle `loop` (0 except for Incremental loops).
    virtual void Render(float eased, int loop) = 0;
};

} // namespace detail
} // namespace pulley
