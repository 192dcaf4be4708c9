// The node behind a sequence: children and callbacks placed on one timeline (see sequence.h for
// the rules game code sees). Engine internals: use SequenceHandle.
#pragma once

#include "engine/tween/tween_node.h"

#include <functional>
#include <memory>
#include <vector>

namespace pulley::detail {

class SequenceNode final : public TweenNode {
public:
    explicit SequenceNode(TweenServer& server)
        : TweenNode(server, 0.0) {}

    bool IsSequence() const override { return true; }

    /// Places `child` at `atSeconds` plus the child's own delay (which the placement absorbs).
    void Insert(double atSeconds, std::unique_ptr<TweenNode> child);
    void InsertCallback(double atSeconds, std::function<void()> callback);
    void AppendInterval(double seconds);
    /// Moves everything placed so far later by `seconds`.
    void PrependInterval(double seconds);
    /// Where the last child was placed: Join places the next one there.
    double LastInsertSeconds() const { return _lastInsertSeconds; }

    bool LinksAlive() const override;
    bool Matches(const std::function<bool(const TweenNode&)>& test) const override;
    void MarkGone(TweenState state) override;
    void Goto(double elapsed, bool fire, bool forward) override;

private:
    struct Entry {
        double startSeconds = 0.0;
        std::unique_ptr<TweenNode> tween; // null for a callback
        std::function<void()> callback;
    };

    void Place(Entry entry);
    void WalkForward(double from, double to, bool fire, bool inclusiveStart);
    void WalkBackward(double from, double to, bool fire);
    /// Renders the children whose spans meet [from, to] of one cycle, in time order. With
    /// `inclusive`, things exactly at `from` count as crossed (a cycle's very start).
    void TraverseForward(double from, double to, bool fire, bool inclusive);
    /// The same from `from` down to `to` (< from), in reverse time order.
    void TraverseBackward(double from, double to, bool fire, bool inclusive);
    int CycleBelow(double elapsed) const;
    int CycleAbove(double elapsed) const;

    std::vector<Entry> _entries; // by start time; equal starts keep their insertion order
    double _lastInsertSeconds = 0.0;
    bool _inclusiveNext = true; // the next forward walk starts at a cycle's very start
};

} // namespace pulley::detail
