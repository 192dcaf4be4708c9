/*
 * Checks the rule that ends an autoplayed run after repeated losses, at three depths. The rule
 * object is first fed hand-made level results, with no game behind it. A whole headless run then
 * shows that its verdict reaches the summary, the printed output and the sent events. Last, the
 * command line is parsed to show which combinations enable the rule and which are refused.
 */
#include "app/skyqueue/game.h"
#include "app/skyqueue/give_up_rule.h"
#include "tests/app/skyqueue/app_test_support.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace skyqueue {
namespace {

LevelResult Ended(std::int32_t level, bool won) {
    LevelResult result;
    result.level = level;
    result.won = won;
    return result;
}

TEST(GiveUpRule, QuitsAtTheKthLossOfTheSameLevelInARow) {
    struct Case {
        const char* name;
        int k;
        std::vector<LevelResult> levels;
        // Empty when the rule must not fire for the whole sequence.
        std::optional<std::int32_t> gaveUpAt;
    };
    // The count belongs to one level: with k = 2, losses at 1 and then 2 make two losses in total
    // but one for each level, so the rule stays quiet. A win clears the count, yet it cannot undo
    // a verdict: in the last case the second loss settles on level 1 and the later win leaves that
    // standing.
    const Case cases[] = {
        {"three losses", 3, {Ended(0, true), Ended(1, false), Ended(1, false), Ended(1, false)}, 1},
        {"a win between",
         3,
         {Ended(1, false), Ended(1, false), Ended(1, true), Ended(2, false)},
         std::nullopt},
        {"a win of it between",
         2,
         {Ended(3, false), Ended(3, true), Ended(3, false)},
         std::nullopt},
        {"one loss is enough at 1", 1, {Ended(4, false)}, 4},
        {"losses of two levels", 2, {Ended(1, false), Ended(2, false)}, std::nullopt},
        {"never lost", 1, {Ended(0, true), Ended(1, true)}, std::nullopt},
        {"stays given up", 2, {Ended(1, false), Ended(1, false), Ended(1, true)}, 1},
    };
    for (const Case& c : cases) {
        GiveUpRule rule(c.k);
        for (const LevelResult& level : c.levels) {
            rule.LevelEnded(level);
        }
        EXPECT_EQ(rule.GaveUpAt(), c.gaveUpAt) << c.name;
    }
    EXPECT_THROW(GiveUpRule(0), std::invalid_argument);
}

TEST(GiveUpRule, EndsAnAutoplayedRunAtTheLoseWindowAndSaysSo) {
    pulley::testing::ScratchFolder scratch;
    Options options = app_testing::HeadlessOptions(scratch.Path() / "data");
    options.offline = true;
    options.autoplay = true;
    options.skill = 0.0; // aims past the capacity: breaks every lift that can be overloaded
    // Far above the two levels expected, so the run cannot end this early by reaching its level
    // limit.
    options.levels = 30;
    options.giveUpAfter = 2;
    // The option counts from one and the results from zero, so this start is reported below as
    // level 1.
    options.startLevel = 2;
    options.fixedDeltaSeconds = 0.05;
    std::ostringstream out, err;
    RunSummary run;
    ASSERT_EQ(RunGame(options, out, err, &run), 0) << err.str();
    // Must stop the test on failure, since the next lines index both entries.
    ASSERT_EQ(run.levels.size(), 2u) << out.str();
    EXPECT_FALSE(run.levels[0].won);
    EXPECT_FALSE(run.levels[1].won);
    EXPECT_EQ(run.levels[1].level, 1);
    EXPECT_EQ(run.gaveUpAtLevel, 1);
    EXPECT_NE(out.str().find("gave up at level 1 after 2 losses in a row"), std::string::npos)
        << out.str();
    const auto ends =
        std::count_if(run.events.begin(), run.events.end(),
                      [](const SentEvent& event) { return event.type == "end_level"; });
    EXPECT_EQ(ends, 2) << "the last loss was reported before the player left";
}

TEST(GiveUpRule, IsAnAutoplayOptionOfOneOrMoreLosses) {
    const char* argv[] = {"skyqueue", "--autoplay", "--give-up-after", "3"};
    int exitCode = 0;
    const auto options = ParseOptions(4, argv, exitCode);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->giveUpAfter, 3);
    const std::vector<std::vector<const char*>> bad = {
        {"skyqueue", "--give-up-after", "3"},
        {"skyqueue", "--autoplay", "--give-up-after", "0"},
    };
    for (const auto& args : bad) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(ParseOptions(static_cast<int>(args.size()), args.data(), exitCode))
            << args.size();
        ::testing::internal::GetCapturedStderr();
        EXPECT_NE(exitCode, 0);
    }
}

} // namespace
} // namespace skyqueue
