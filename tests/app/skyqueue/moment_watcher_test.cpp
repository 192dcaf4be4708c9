/*
 * Plays the headless game with the built-in player and checks that a watched moment is reported
 * when the game's own objects show it. A test builds a session, attaches a MomentWatcher to its
 * world, then alternates StepFrame and AfterFrame, because the watcher judges the frame just
 * stepped. The lift is read through DemoGraph right after the watcher answers, before another
 * frame can change it. Skill steers the outcome: 1.0 fills the lift to capacity, 0.0 overloads it.
 */
#include "app/skyqueue/game_session.h"
#include "app/skyqueue/moment_watcher.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/label.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "tests/app/skyqueue/app_test_support.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

namespace skyqueue {
namespace {

using Talvo::PrototypeTemplate::Demo::DemoGraph;

TEST(Moment, NamesReadBackAndUnknownOnesAreRefused) {
    for (const Moment moment :
         {Moment::Launch, Moment::Leave, Moment::Fall, Moment::Win, Moment::Lose}) {
        // Round trip: the name printed for a moment must parse back to that same moment.
        EXPECT_EQ(ParseMoment(MomentName(moment)), moment) << MomentName(moment);
    }
    EXPECT_EQ(ParseMoment("leave"), Moment::Leave);
    EXPECT_EQ(ParseMoment("Leave"), std::nullopt);
    EXPECT_EQ(ParseMoment(""), std::nullopt);
}

class MomentRun : public ::testing::Test {
protected:
    /// A headless autoplay run at 20 frames a second.
    Options Autoplay(double skill) const {
        Options options = app_testing::HeadlessOptions(scratch.Path() / "data");
        options.autoplay = true;
        options.skill = skill;
        options.fixedDeltaSeconds = 0.05;
        options.offline = true;
        return options;
    }

    // Returns at the first frame the watcher accepts, leaving the session standing on it, or false
    // once maxFrames have passed. At 0.05 s a frame, 400 frames allow 20 s of game time.
    static bool Until(GameSession& session, MomentWatcher& watcher, int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            session.StepFrame();
            if (watcher.AfterFrame()) {
                return true;
            }
        }
        return false;
    }

    // Goes through the global graph, so a session must be alive with a level already built. The
    // reference belongs to the current level and should be fetched again after a level change.
    static LiftManager& CentreLift() {
        return *DemoGraph::DemoGameManager().CurrentLevel()->Launcher().Lifts()[1];
    }

    // Outlives the sessions, which are locals of the test bodies and keep their data folder in
    // here.
    pulley::testing::ScratchFolder scratch;
};

TEST_F(MomentRun, LeaveComesWithTheLiftsPlusLabelUp) {
    GameSession session(Autoplay(1.0));
    MomentWatcher watcher(session.GetWorld(), Moment::Leave);
    ASSERT_TRUE(Until(session, watcher, 400));
    // Level 1: a skilled player fills the lift to its capacity of 10.
    const LiftManager& lift = CentreLift();
    const pulley::Transform* labelObject = lift.GetTransform().Find("Labels/Currency");
    ASSERT_NE(labelObject, nullptr);
    const auto* label = labelObject->GetGameObject().GetComponent<pulley::Label>();
    ASSERT_NE(label, nullptr);
    // Compares the first three characters alone, so whatever follows the amount is free to change.
    EXPECT_EQ(label->PlainText().substr(0, 3), "+10");
    EXPECT_GT(label->DisplayedColor().a, 0.5f) << "the label is showing";
}

TEST_F(MomentRun, FallComesOnceACarelessPlayerHasBrokenALift) {
    Options options = Autoplay(0.0);
    options.startLevel = 2; // its centre lift comes first
    GameSession session(options);
    MomentWatcher watcher(session.GetWorld(), Moment::Fall);
    ASSERT_TRUE(Until(session, watcher, 600));
    EXPECT_TRUE(watcher.Seen());
    EXPECT_TRUE(CentreLift().HasFallen());
    EXPECT_EQ(CentreLift().StateLift, LiftManager::LiftState::FallingDown);
}

TEST_F(MomentRun, WinComesNeverInARunThatLoses) {
    Options options = Autoplay(0.0);
    options.startLevel = 2;
    GameSession session(options);
    MomentWatcher win(session.GetWorld(), Moment::Win);
    MomentWatcher lose(session.GetWorld(), Moment::Lose);
    // The lose watcher is asked in the loop condition, so it sees each frame after the win watcher
    // has, and the loop stops before stepping past the loss. 900 frames are 45 s of game time.
    for (int frame = 0; frame < 900 && !lose.AfterFrame(); ++frame) {
        session.StepFrame();
        EXPECT_FALSE(win.AfterFrame()) << "frame " << frame;
    }
    EXPECT_TRUE(lose.Seen()) << "the careless player loses level 2 by an overload";
    EXPECT_TRUE(lose.Settled()) << "the loop ended on the lose window, not on its frame limit";
}

} // namespace
} // namespace skyqueue
