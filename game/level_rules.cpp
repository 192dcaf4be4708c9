/*
 * Works out, from values alone, the input mode that a list of steps calls for and the stars a win
 * earns. SidesOf feeds InputModeFor, while Score stands apart.
 */
#include "game/level_rules.h"

#include "engine/core/math.h"

namespace LevelRules {

// Merges the steps with a logical or: a left-only step and a centre-only step give left and
// centre. An empty list leaves all three flags false.
SidesUsed SidesOf(const std::vector<StepData>& steps) {
    SidesUsed sides;
    for (const StepData& step : steps) {
        sides.left = sides.left || step.LiftLeft;
        sides.center = sides.center || step.LiftCenter;
        sides.right = sides.right || step.LiftRight;
    }
    return sides;
}

std::optional<InputMode> InputModeFor(SidesUsed sides) {
    if (sides.center && !sides.left && !sides.right) {
        return InputMode::Single;
    }
    if (sides.center && sides.right && !sides.left) {
        return InputMode::Double;
    }
    if (sides.left && sides.center && sides.right) {
        return InputMode::Triple;
    }
    return std::nullopt;
}

int Score(std::int32_t validated, std::int32_t validateCount, std::int32_t characterCount,
          const std::array<float, 3>& limits) {
    // In 64 bits: the differences of two 32-bit counts cannot overflow there.
    const auto span =
        static_cast<double>(static_cast<std::int64_t>(characterCount) - validateCount);
    // With 15 validated, 10 required and 20 characters, t is 5 / 10 = 0.5; limits of 0.4 and 0.8
    // then give 2 stars.
    const auto reached = static_cast<double>(static_cast<std::int64_t>(validated) - validateCount);
    float t = 0.0f;
    if (span != 0.0) {
        t = pulley::Clamp01(static_cast<float>(reached / span));
    }
    if (t < limits[1]) {
        return 1;
    }
    if (t < limits[2]) {
        return 2;
    }
    return 3;
}

} // namespace LevelRules
