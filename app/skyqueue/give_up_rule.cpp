#include "app/skyqueue/give_up_rule.h"

#include <stdexcept>

namespace skyqueue {

GiveUpRule::GiveUpRule(int lossesInARow)
    : _limit(lossesInARow) {
    if (lossesInARow < 1) {
        throw std::invalid_argument("a player gives up after at least one loss");
    }
}

void GiveUpRule::LevelEnded(const LevelResult& level) {
    if (_gaveUpAt) {
        return;
    }
    if (level.won) {
        _losses = 0;
        return;
    }
    // A loss of another level (a run started elsewhere) begins a new streak.
    _losses = _losses > 0 && level.level == _lostLevel ? _losses + 1 : 1;
    _lostLevel = level.level;
    if (_losses >= _limit) {
        _gaveUpAt = level.level;
    }
}

} // namespace skyqueue
