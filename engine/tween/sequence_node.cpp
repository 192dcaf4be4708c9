/*
 * Keeps children and callbacks sorted by start time and plays them as one timeline. Goto picks a
 * direction, WalkForward or WalkBackward splits the step into cycles, and the Traverse methods
 * move the crossed children and run the crossed callbacks within one cycle. The children are
 * driven through their own Goto, so sequences nest. Callbacks may end the whole tree, which is why
 * RootGone is checked after each step that can run one.
 */
#include "engine/tween/sequence_node.h"

#include <algorithm>
#include <cmath>

namespace pulley::detail {

namespace {

double Clamp(double value, double low, double high) {
    return value < low ? low : (value > high ? high : value);
}

} // namespace

// upper_bound finds the place after entries with an equal start, so ties keep their insertion
// order. Both traversals rely on this sorting.
void SequenceNode::Place(Entry entry) {
    const double start = entry.startSeconds;
    const auto at =
        std::upper_bound(_entries.begin(), _entries.end(), start,
                         [](double s, const Entry& existing) { return s < existing.startSeconds; });
    _entries.insert(at, std::move(entry));
}

void SequenceNode::Insert(double atSeconds, std::unique_ptr<TweenNode> child) {
    // The delay becomes part of the start and is then cleared, so it does not count twice. Placed
    // at 0.5 with a 0.5 s delay and a 0.25 s length, the child spans 1.0 to 1.25 and the cycle
    // grows to at least 1.25.
    const double start = atSeconds + child->options.delaySeconds;
    child->options.delaySeconds = 0.0f;
    child->SetParent(this);
    const double end = start + child->FullSeconds();
    SetCycleSeconds(std::max(CycleSeconds(), end));
    _lastInsertSeconds = start;
    Place({start, std::move(child), {}});
}

void SequenceNode::InsertCallback(double atSeconds, std::function<void()> callback) {
    // A callback past the end lengthens the cycle so that the playhead can reach it.
    // _lastInsertSeconds stays unchanged, so Join ignores callbacks.
    SetCycleSeconds(std::max(CycleSeconds(), atSeconds));
    Place({atSeconds, nullptr, std::move(callback)});
}

void SequenceNode::AppendInterval(double seconds) {
    SetCycleSeconds(CycleSeconds() + seconds);
}

void SequenceNode::PrependInterval(double seconds) {
    // Every start shifts by the same amount, so the entries stay sorted. The place for Join moves
    // along with them.
    for (Entry& entry : _entries) {
        entry.startSeconds += seconds;
    }
    _lastInsertSeconds += seconds;
    SetCycleSeconds(CycleSeconds() + seconds);
}

bool SequenceNode::LinksAlive() const {
    if (!TweenNode::LinksAlive()) {
        return false;
    }
    // One child with a dead link is enough to make the whole sequence count as dead.
    return std::all_of(_entries.begin(), _entries.end(), [](const Entry& entry) {
        return entry.tween == nullptr || entry.tween->LinksAlive();
    });
}

bool SequenceNode::Matches(const std::function<bool(const TweenNode&)>& test) const {
    if (test(*this)) {
        return true;
    }
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& entry) {
        return entry.tween != nullptr && entry.tween->Matches(test);
    });
}

void SequenceNode::MarkGone(TweenState state) {
    TweenNode::MarkGone(state);
    // Children get the same final state through their own MarkGone, which carries it down into
    // nested sequences.
    for (Entry& entry : _entries) {
        if (entry.tween != nullptr) {
            entry.tween->MarkGone(state);
        }
    }
}

// --- Playing ----------------------------------------------------------------------------------

void SequenceNode::Goto(double elapsed, bool fire, bool forward) {
    if (!_started) {
        _started = true;
        if (fire) {
            Call(callbacks.onStart);
            if (RootGone()) {
                return;
            }
        }
    }
    const double old = _elapsed;
    // The second condition lets a step that does not move, such as the first one at time 0, still
    // reach entries placed exactly at 0. _inclusiveNext makes that happen once per arrival at the
    // start.
    if (elapsed > old || (elapsed == old && forward && _inclusiveNext)) {
        const bool inclusive = _inclusiveNext && old == 0.0;
        _inclusiveNext = false;
        WalkForward(old, elapsed, fire, inclusive);
    } else if (elapsed < old || !forward) {
        WalkBackward(old, elapsed, fire);
        // Having come back to 0, the next forward walk must count the entries at 0 as crossed
        // again.
        _inclusiveNext = elapsed == 0.0;
    }
    if (RootGone()) {
        return;
    }
    _elapsed = elapsed;
    AfterMove(old, elapsed, fire, forward && elapsed >= old);
}

int SequenceNode::CycleBelow(double elapsed) const {
    // The cycle that holds the instant just before `elapsed` (its end, at a boundary).
    const double cycle = CycleSeconds();
    // With a 2 s cycle, 4.0 gives ceil(2) - 1 = 1, the cycle ending there, while 4.5 gives 2. The
    // division needs a cycle above 0, which both walks check first.
    int index = elapsed > 0.0 ? static_cast<int>(std::ceil(elapsed / cycle)) - 1 : 0;
    if (!IsEndless()) {
        index = std::min(index, options.loops - 1);
    }
    return std::max(index, 0);
}

int SequenceNode::CycleAbove(double elapsed) const {
    // The cycle that holds the instant just after `elapsed` (its start, at a boundary).
    int index = static_cast<int>(std::floor(elapsed / CycleSeconds()));
    if (!IsEndless()) {
        index = std::min(index, options.loops - 1);
    }
    return std::max(index, 0);
}

// Visits each cycle the step touches and clamps the step to it. From 1.5 to 4.5 with a 2 s cycle,
// the parts are 1.5 to 2, 0 to 2 and 0 to 0.5.
void SequenceNode::WalkForward(double from, double to, bool fire, bool inclusiveStart) {
    const double cycle = CycleSeconds();
    if (cycle <= 0.0) {
        TraverseForward(0.0, 0.0, fire, true);
        return;
    }
    const bool yoyo = options.loopType == LoopType::Yoyo;
    // A step starting exactly on a boundary begins in the cycle that ends there, so the next cycle
    // is entered through the loop and gets its silent reset.
    const int first = CycleBelow(from);
    const int last = CycleBelow(to);
    for (int i = first; i <= last; ++i) {
        const double base = i * cycle;
        const double a = Clamp(from - base, 0.0, cycle);
        const double b = Clamp(to - base, 0.0, cycle);
        // A restarted cycle must include entries at its start. A Yoyo turn must not, since the
        // previous cycle already crossed that point.
        const bool inclusive = i == first ? inclusiveStart : !yoyo;
        if (i > first && !yoyo) {
            // A restarting cycle: the children go back to their starts before playing again.
            TraverseBackward(cycle, 0.0, false, true);
            if (RootGone()) {
                return;
            }
        }
        // Odd Yoyo cycles are mirrored: 0 to 0.5 of a 2 s cycle becomes 2 down to 1.5.
        if (yoyo && i % 2 == 1) {
            TraverseBackward(cycle - a, cycle - b, fire, inclusive);
        } else {
            TraverseForward(a, b, fire, inclusive);
        }
        if (RootGone()) {
            return;
        }
    }
}

void SequenceNode::WalkBackward(double from, double to, bool fire) {
    const double cycle = CycleSeconds();
    if (cycle <= 0.0) {
        TraverseBackward(0.0, 0.0, fire, true);
        return;
    }
    const bool yoyo = options.loopType == LoopType::Yoyo;
    const int first = CycleBelow(from);
    // CycleAbove stops a walk that ends on a boundary at the start of the later cycle, without
    // entering the earlier one.
    const int last = CycleAbove(to);
    for (int i = first; i >= last; --i) {
        const double base = i * cycle;
        const double a = Clamp(from - base, 0.0, cycle);
        const double b = Clamp(to - base, 0.0, cycle);
        const bool inclusive = i == first ? false : !yoyo;
        if (i < first && !yoyo) {
            // Back into a restarting cycle: its children stood at their ends.
            TraverseForward(0.0, cycle, false, true);
            if (RootGone()) {
                return;
            }
        }
        if (yoyo && i % 2 == 1) {
            TraverseForward(cycle - a, cycle - b, fire, inclusive);
        } else {
            TraverseBackward(a, b, fire, inclusive);
        }
        if (RootGone()) {
            return;
        }
    }
}

void SequenceNode::TraverseForward(double from, double to, bool fire, bool inclusive) {
    // A started sequence is locked, so callbacks cannot change the entries under the loop.
    for (std::size_t k = 0; k < _entries.size(); ++k) {
        Entry& entry = _entries[k];
        const double start = entry.startSeconds;
        // The entries are sorted, so nothing after this one can have been reached.
        if (start > to) {
            break;
        }
        if (entry.tween != nullptr) {
            const double span = entry.tween->FullSeconds();
            const double end = start + span;
            // Children that ended by `from` already stand at their ends and are skipped. The
            // inclusive case admits a zero-length child at the very start.
            if (end > from || (inclusive && end >= from)) {
                // The child gets its own local time: one spanning 1.0 to 1.25 receives 0.1 at 1.1,
                // and 0.25 at any time past its end.
                entry.tween->Goto(Clamp(to - start, 0.0, span), fire, true);
            }
        } else if (fire && (inclusive ? start >= from : start > from)) {
            Call(entry.callback);
        }
        if (RootGone()) {
            return;
        }
    }
}

void SequenceNode::TraverseBackward(double from, double to, bool fire, bool inclusive) {
    // Going in reverse moves the earliest child last, so its value wins when several children
    // share one. There is no early exit, because an earlier start may belong to a longer span.
    for (std::size_t k = _entries.size(); k-- > 0;) {
        Entry& entry = _entries[k];
        const double start = entry.startSeconds;
        const bool crossedStart = inclusive ? start <= from : start < from;
        if (entry.tween != nullptr) {
            const double span = entry.tween->FullSeconds();
            if (start + span >= to && crossedStart) {
                entry.tween->Goto(Clamp(to - start, 0.0, span), fire, false);
            }
        } else if (fire && start >= to && crossedStart) {
            Call(entry.callback);
        }
        if (RootGone()) {
            return;
        }
    }
}

} // namespace pulley::detail
