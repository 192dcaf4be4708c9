/*
 * Checks how a score and its best value change together: each is written to the store before its
 * event is raised, and the score is handled before the best. Store and listeners write to one
 * journal, whose exact contents the tests compare. Loading, the two kinds of reset and the top of
 * the 32-bit range are covered as well.
 */
#include "engine/core/log.h"
#include "template/progress/score_impl.h"
#include "tests/template/progress/counter_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;

struct ScoreTest : ::testing::Test {
    pulley::ScopedLogCapture log;
    testing::Journal journal;
    testing::JournaledStore progress{journal};
    ScoreImpl score{"run"};

    // Init runs before the listeners are added. The exact list in the first test also shows that
    // Init on an empty store writes nothing.
    void SetUp() override {
        score.Init(progress.store.get());
        score.SubscribeOnScoreChanged(
            [this](std::int32_t s) { journal.Add("score " + std::to_string(s)); });
        score.SubscribeOnHighscoreChanged(
            [this](std::int32_t s) { journal.Add("best " + std::to_string(s)); });
    }
};

TEST_F(ScoreTest, AHigherScoreWritesThenRaisesThenRaisesTheBest) {
    score.SetScore(12);
    EXPECT_THAT(journal.entries, ElementsAre("store Score_run_score=12", "score 12",
                                             "store _Score_run_highscore=12", "best 12"));
}

TEST_F(ScoreTest, AScoreEqualToTheBestLeavesTheBestAlone) {
    score.SetScore(12);
    journal.entries.clear();
    // The same score is still written and raised again, but the best moves only for a strictly
    // higher score.
    score.SetScore(12);
    EXPECT_THAT(journal.entries, ElementsAre("store Score_run_score=12", "score 12"));
    // A negative increase lowers the score to 10 and leaves the best at 12.
    score.IncreaseScore(-2);
    EXPECT_EQ(score.Score(), 10);
    EXPECT_EQ(score.Highscore(), 12);
}

TEST_F(ScoreTest, ResetClearsBothResetScoreOnlyTheScore) {
    score.SetScore(7);
    journal.entries.clear();
    score.ResetScore();
    EXPECT_THAT(journal.entries, ElementsAre("store Score_run_score=0", "score 0"));
    EXPECT_EQ(score.Highscore(), 7);
    journal.entries.clear();
    score.Reset();
    EXPECT_THAT(journal.entries, ElementsAre("store Score_run_score=0", "score 0",
                                             "store _Score_run_highscore=0", "best 0"));
}

TEST_F(ScoreTest, AnIncreaseStopsAtTheTopOfTheRange) {
    score.SetScore(2147483646);
    // 2147483646 + 5 would pass the top by 4, so the sum is held at 2147483647, and the best
    // follows it.
    score.IncreaseScore(5);
    EXPECT_EQ(score.Score(), 2147483647);
    EXPECT_EQ(score.Highscore(), 2147483647);
    // Brings the score down to 0, so the next step goes below zero without being clamped.
    score.IncreaseScore(-2147483647);
    score.IncreaseScore(-10);
    EXPECT_EQ(score.Score(), -10) << "a negative gain stays as it is";
}

TEST_F(ScoreTest, InitReadsBothSavedValues) {
    // The best is the higher of the two and has its own key, so mixing up the keys would show.
    progress.data.Put("proto_demo_data.data", R"({"Score_run_score":5,"_Score_run_highscore":9})");
    DataManagerImpl store("proto_demo_data", progress.data.folder);
    ScoreImpl loaded("run");
    loaded.Init(&store);
    EXPECT_EQ(loaded.Score(), 5);
    EXPECT_EQ(loaded.Highscore(), 9);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
