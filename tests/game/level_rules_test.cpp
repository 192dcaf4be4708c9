#include "game/level_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

namespace {

StepData Step(bool left, bool center, bool right) {
    StepData step;
    step.LiftLeft = left;
    step.LiftCenter = center;
    step.LiftRight = right;
    return step;
}

TEST(LevelRules, TheInputModeFollowsTheSidesTheStepsUse) {
    using Sides = LevelRules::SidesUsed;
    const std::vector<std::tuple<Sides, std::optional<InputMode>>> table = {
        {{false, true, false}, InputMode::Single},
        {{false, true, true}, InputMode::Double},
        {{true, true, true}, InputMode::Triple},
        // Every other layout leaves the authored mode and sides alone.
        {{true, true, false}, std::nullopt},
        {{true, false, false}, std::nullopt},
        {{false, false, true}, std::nullopt},
        {{true, false, true}, std::nullopt},
        {{false, false, false}, std::nullopt},
    };
    for (const auto& [sides, mode] : table) {
        EXPECT_EQ(LevelRules::InputModeFor(sides), mode)
            << "left " << sides.left << " centre " << sides.center << " right " << sides.right;
    }
}

TEST(LevelRules, ASideCountsWhenAnyStepUsesIt) {
    const LevelRules::SidesUsed sides =
        LevelRules::SidesOf({Step(true, false, false), Step(false, false, true)});
    EXPECT_TRUE(sides.left);
    EXPECT_FALSE(sides.center);
    EXPECT_TRUE(sides.right);
    const LevelRules::SidesUsed none = LevelRules::SidesOf({});
    EXPECT_FALSE(none.left || none.center || none.right);
}

TEST(LevelRules, StarsSplitTheRangeAboveTheGoal) {
    // ValidateCount 10, CharacterCount 30: t = (delivered - 10) / 20.
    const std::array<float, 3> limits = {0.0f, 0.5f, 0.8f};
    const std::vector<std::pair<int, int>> table = {
        {10, 1}, // t = 0
        {19, 1}, // t = 0.45
        {20, 2}, // t = 0.5: not below the second limit
        {25, 2}, // t = 0.75
        {26, 3}, // t = 0.8: not below the third
        {40, 3}, // beyond the crowd: t clamps to 1
        {4, 1},  // below the goal (a win never scores it, but the band is 1)
    };
    for (const auto& [delivered, stars] : table) {
        EXPECT_EQ(LevelRules::Score(delivered, 10, 30, limits), stars) << "delivered " << delivered;
    }
}

TEST(LevelRules, ACrowdNoLargerThanTheGoalScoresOneUnlessTheLimitIsZero) {
    EXPECT_EQ(LevelRules::Score(12, 12, 12, {0.0f, 0.5f, 0.85f}), 1) << "t is 0";
    EXPECT_EQ(LevelRules::Score(12, 12, 12, {0.0f, 0.0f, 0.85f}), 2) << "0 is not below 0";
    EXPECT_EQ(LevelRules::Score(12, 12, 12, {0.0f, 0.0f, 0.0f}), 3);
}

} // namespace
