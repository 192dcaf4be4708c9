// GiveUpRule: when the built-in player quits. A player who loses the same level K times in a row
// gives up: the run ends at that loss's end window, as a player closing the game there would.
#pragma once

#include "app/skyqueue/run_summary.h"

#include <cstdint>
#include <optional>

namespace skyqueue {

class GiveUpRule {
public:
    /// `lossesInARow` is K, at least 1; throws std::invalid_argument otherwise.
    explicit GiveUpRule(int lossesInARow);

    /// Follows each level as it ends.
    void LevelEnded(const LevelResult& level);

    /// The level number (the level counter's) the player gave up at, once it has.
    std::optional<std::int32_t> GaveUpAt() const { return _gaveUpAt; }
    int LossesInARow() const { return _limit; }

private:
    int _limit;
    int _losses = 0;
    std::int32_t _lostLevel = 0;
    std::optional<std::int32_t> _gaveUpAt;
};

} // namespace skyqueue
