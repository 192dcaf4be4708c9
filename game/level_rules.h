// The level's pure rules: which input mode the steps' sides call for, and the star score.
#pragma once

#include "game/input_mode.h"
#include "game/level_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace LevelRules {

/// Which lifts any step uses.
struct SidesUsed {
    bool left = false;
    bool center = false;
    bool right = false;
};

SidesUsed SidesOf(const std::vector<StepData>& steps);

/// The launcher's input mode for the sides the steps use: centre only -> Single; centre and
/// right, not left -> Double; all three -> Triple; any other combination (no steps too) ->
/// nullopt, leaving the authored mode and sides unchanged.
std::optional<InputMode> InputModeFor(SidesUsed sides);

/// Stars of a win: t = (validated - validateCount) / (characterCount - validateCount) clamped to
/// [0, 1] (0 when the span is 0); 1 if t < limits[1], 2 if t < limits[2], else 3. limits[0] is
/// not consulted.
int Score(std::int32_t validated, std::int32_t validateCount, std::int32_t characterCount,
          const std::array<float, 3>& limits);

} // namespace LevelRules
