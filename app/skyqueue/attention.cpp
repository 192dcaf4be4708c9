/*
 * Tracks which lifts a player has in view and keeps the last sight of the others. Reset starts a
 * level; after that Update must run regularly, since it alone records sights and completes a
 * glance that has come due. The view is ordered by last look, and both Focus and a finished glance
 * put their lift at its front.
 */
#include "app/skyqueue/attention.h"

#include <algorithm>
#include <stdexcept>

namespace skyqueue {

namespace {

bool IsLift(int lift) {
    return lift >= 0 && lift < Attention::kLifts;
}

} // namespace

Attention::Attention(int span, double switchSeconds)
    : _span(span)
    , _switchSeconds(switchSeconds) {
    if (span < 1 || span > kLifts) {
        throw std::invalid_argument("a player keeps 1 to 3 lifts in view");
    }
    // Written as a negated >= so that NaN is refused too.
    if (!(switchSeconds >= 0.0)) {
        throw std::invalid_argument("a player's switch time is not negative");
    }
}

void Attention::Reset(const std::vector<int>& lifts) {
    _view.clear();
    _focus.reset();
    _seen = {};
    _seenAtSeconds = {};
    _glanceLift.reset();
    for (int lift : lifts) {
        if (IsLift(lift) && static_cast<int>(_view.size()) < _span && !InView(lift)) {
            _view.push_back(lift);
        }
    }
}

// With a span of 2 and {1, 0} in view, lift 2 gives {2, 1, 0} and then {2, 1}. A lift already in
// view only moves to the front.
void Attention::BringIntoView(int lift) {
    const auto found = std::find(_view.begin(), _view.end(), lift);
    if (found != _view.end()) {
        _view.erase(found);
    }
    _view.insert(_view.begin(), lift);
    if (static_cast<int>(_view.size()) > _span) {
        _view.pop_back(); // the one looked at longest ago
    }
}

void Attention::Update(const std::array<std::optional<LiftSight>, kLifts>& sights, double now) {
    // Done before the recording below, so the lift just glanced at is recorded in this same call.
    if (_glanceLift && now >= _glanceDoneSeconds) {
        _focus = _glanceLift;
        BringIntoView(*_glanceLift);
        _glanceLift.reset();
    }
    for (int lift : _view) {
        // A missing sight overwrites the remembered one, yet the time still counts as a look.
        _seen[static_cast<std::size_t>(lift)] = sights[static_cast<std::size_t>(lift)];
        _seenAtSeconds[static_cast<std::size_t>(lift)] = now;
    }
}

bool Attention::Focus(int lift) {
    if (!IsLift(lift)) {
        throw std::invalid_argument("a lift is 0, 1 or 2");
    }
    // The first focus of a level moves from nowhere, so it returns false and costs no switch time.
    const bool moved = _focus && *_focus != lift;
    _focus = lift;
    BringIntoView(lift);
    return moved;
}

double Attention::Glance(int lift, double now) {
    if (!IsLift(lift)) {
        throw std::invalid_argument("a lift is 0, 1 or 2");
    }
    // Only one glance can be pending; a new one replaces it.
    _glanceLift = lift;
    _glanceDoneSeconds = now + _switchSeconds;
    return _glanceDoneSeconds;
}

bool Attention::InView(int lift) const {
    return std::find(_view.begin(), _view.end(), lift) != _view.end();
}

std::optional<LiftSight> Attention::Seen(int lift) const {
    return IsLift(lift) ? _seen[static_cast<std::size_t>(lift)] : std::nullopt;
}

// If lift 0 was last seen at 4.0 and lift 2 at 2.5, the answer is 2.
std::optional<int> Attention::LongestUnseen(const std::vector<int>& lifts) const {
    std::optional<int> best;
    for (int lift : lifts) {
        if (!IsLift(lift) || InView(lift)) {
            continue;
        }
        const std::optional<double>& seen = _seenAtSeconds[static_cast<std::size_t>(lift)];
        if (!best) {
            best = lift;
            continue;
        }
        const std::optional<double>& bestSeen = _seenAtSeconds[static_cast<std::size_t>(*best)];
        // Never seen counts as longest; a tie keeps the earlier in the list.
        if (bestSeen && (!seen || *seen < *bestSeen)) {
            best = lift;
        }
    }
    return best;
}

} // namespace skyqueue
