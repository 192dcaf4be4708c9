// Attention: which lifts the built-in player has in view, and what it remembers of the others.
//
// A player keeps only a few lifts in view at once: the one it focuses on (its finger's) and the
// others it looked at last, up to its span. It sees those arrive, fill and leave as it happens.
// A lift out of view stays as the player last saw it: a lift that arrived, left or started its
// countdown since goes unnoticed until the player looks again. Looking at a lift out of view is a
// glance, which takes the player's switch time and brings that lift into view; the lift looked at
// longest ago drops out when the view is full. Moving the focus to another lift, in view or not,
// costs the same switch time (the AutoPlayer waits it out before its next decision).
//
// Lifts are the level's indices 0 (left), 1 (centre), 2 (right). Times are the game's unscaled
// seconds.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace skyqueue {

/// What a look at a lift shows the player.
struct LiftSight {
    /// Its doors are open to characters.
    bool open = false;
    /// Weight inside plus the weight about to land, over its capacity.
    double fill = 0.0;
};

class Attention {
public:
    static constexpr int kLifts = 3;

    /// A player that keeps `span` lifts in view (1 to 3) and needs `switchSeconds` (>= 0) to
    /// move its eyes to another lift; throws std::invalid_argument otherwise.
    Attention(int span, double switchSeconds);

    /// A new level: nothing is remembered, and the first `span` of `lifts` (the lifts the
    /// player can aim at, in the order it looks over the scene) are in view.
    void Reset(const std::vector<int>& lifts);
    /// Takes in what the lifts in view show now (`sights[i]` for lift i, nullopt where there is
    /// none), once a glance that is due has brought its lift into view.
    void Update(const std::array<std::optional<LiftSight>, kLifts>& sights, double now);

    /// Moves the eyes to `lift`, which comes first in view (at once: the caller waits out the
    /// switch time). Returns whether they were on another lift before.
    bool Focus(int lift);
    /// Starts a glance at `lift`; it comes into view, with the eyes on it, at the returned time.
    double Glance(int lift, double now);

    bool InView(int lift) const;
    /// What the player saw of `lift` when it last had it in view; nullopt if it never has this
    /// level.
    std::optional<LiftSight> Seen(int lift) const;
    /// Of `lifts`, the one out of view that the player has not seen for longest (one never seen
    /// first, ties in list order); nullopt when every one is in view.
    std::optional<int> LongestUnseen(const std::vector<int>& lifts) const;

    int Span() const { return _span; }
    double SwitchSeconds() const { return _switchSeconds; }

private:
    void BringIntoView(int lift);

    int _span;
    double _switchSeconds;
    /// Lifts in view, the most recently looked at first.
    std::vector<int> _view;
    /// The lift the eyes are on (always first in view).
    std::optional<int> _focus;
    std::array<std::optional<LiftSight>, kLifts> _seen{};
    /// When each lift was last in view; nullopt: not this level.
    std::array<std::optional<double>, kLifts> _seenAtSeconds{};
    std::optional<int> _glanceLift;
    double _glanceDoneSeconds = 0.0;
};

} // namespace skyqueue
