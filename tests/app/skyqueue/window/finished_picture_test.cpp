// What the game draws where a player looks for how it is going: the frame a level is created in,
// the load badge over an open cabin, and the win window's stars. Played with SDL mouse events as
// in played_with_mouse_test.cpp; the shots are kept (see ShotFolder).
#include "app/skyqueue/game_session.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/label.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_load_label.h"
#include "game/lift_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/ui/win_result_ui.h"
#include "template/ui/win_window.h"
#include "tests/app/skyqueue/window/window_play.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace skyqueue {
namespace {

using namespace window_testing;
using Talvo::PrototypeTemplate::WindowVisibilityStatus;
using Talvo::PrototypeTemplate::WinResultUI;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

/// The completion stars' gold (#FFD23F: hue 60 x (0xD2 - 0x3F) / (0xFF - 0x3F) = 45.9 degrees).
constexpr float kStarHue = 45.9f;

// Drives a real window with pushed mouse events and compares screenshots with the game's own
// state. Each test calls Start, directly or through WinLevelOne, after the display check, so that
// a machine without a display skips before any window is opened.
class FinishedPicture : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE leaves its function with a plain return. WinLevelOne
    // returns a picture, so it has to use EXPECT_TRUE, which records a failure and carries on.
    void Start() {
        session = std::make_unique<GameSession>(WindowOptions(scratch.Path() / "data"));
        shots = ShotFolder(scratch.Path() / "shots");
        ASSERT_TRUE(session->GetFrontend().HasWindow());
    }
    // Goes through a file so that the picture is kept for viewing as well as measured. No frame is
    // stepped here, so the picture matches any state read just before it.
    Png Shot(const std::string& name) {
        const auto path = shots / (name + ".png");
        EXPECT_TRUE(session->GetFrontend().SaveScreenshot(path)) << name;
        return LoadPng(path);
    }
    bool Until(const std::function<bool()>& done, int maxFrames) {
        return StepUntil(*session, done, maxFrames);
    }
    // Reads the label the player sees, not the lift's weight, so a badge that was not refreshed
    // shows up. The path must exist below the lift.
    static std::string BadgeText(const LiftManager& lift) {
        return lift.GetTransform()
            .Find("Labels/Load/Text")
            ->GetGameObject()
            .GetComponent<pulley::Label>()
            ->Text();
    }
    static pulley::UiRect BadgeRect(const LiftManager& lift) {
        return ScreenRectOf(*lift.GetTransform().Find("Labels/Load"));
    }
    /// Level 1 played to its win window, the press held until the lift holds `releaseAt` (or
    /// until everyone has gone, for 10), then the window's result played out; its shot.
    Png WinLevelOne(int releaseAt, const std::string& name) {
        Start();
        EXPECT_TRUE(StepUntilLinedUp(*session));
        LevelManager& level = *CurrentLevel();
        LiftManager& lift = *LiftOf(level, 1);
        EXPECT_TRUE(StepUntilOpen(*session, lift));
        PushMousePress(kOverTheCrowd);
        // The weight is tested with >= because more than one character may enter in a frame. The
        // state test ends the wait when the lift departs or falls before reaching releaseAt.
        EXPECT_TRUE(Until(
            [&] {
                return lift.Weight() >= static_cast<float>(releaseAt) ||
                       lift.StateLift != LiftManager::LiftState::Normal;
            },
            300));
        PushMouseRelease(kOverTheCrowd);
        const auto& win = DemoGraph::DemoUIManager().GetWinWindow();
        // Two waits are needed: the window first has to be open, and then its result has to finish
        // playing, or the shot could catch stars that are still appearing.
        EXPECT_TRUE(
            Until([&] { return win.VisibilityStatus() == WindowVisibilityStatus::Opened; }, 300));
        const WinResultUI& result = *win.GetGameObject()
                                         .GetTransform()
                                         .Find("Panel")
                                         ->GetGameObject()
                                         .GetComponent<WinResultUI>();
        EXPECT_TRUE(Until([&] { return result.Finished(); }, 60));
        stars = result.StarsShown();
        return Shot(name);
    }

    // Declared before session so that it is destroyed after it: the session's data folder lies in
    // here.
    ScratchFolder scratch;
    std::filesystem::path shots;
    std::unique_ptr<GameSession> session;
    // Set by WinLevelOne, whose return value is already taken by the picture.
    int stars = 0;
};

TEST_F(FinishedPicture, TheFrameALevelIsCreatedInShowsNoCompletionLabel) {
    SKIP_WITHOUT_DISPLAY();
    Start();
    // Exactly one frame: it builds the level, and a second could start it and hide a label that
    // flashes up at creation.
    session->StepFrame();
    LevelManager* level = CurrentLevel();
    ASSERT_NE(level, nullptr) << "the first frame builds the level";
    ASSERT_FALSE(level->Launcher().IsReadyToPlay()) << "and nothing of it has started";
    const Png png = Shot("first_frame");
    for (const LiftData& record : level->LiftRecords()) {
        const pulley::Transform& anchor =
            *record.LiftObject->GetTransform().Find("CompletionAnchor");
        const pulley::Vector2 at = ScreenPointOf(session->GetWorld(), anchor.Position());
        // A small share is allowed instead of none, so a few pixels of a similar hue do not fail
        // the test. The hue window of 12 degrees around 45.9 runs from 33.9 to 57.9.
        EXPECT_LT(ShareNearHue(png, at, 22, kStarHue, 12.0f), 0.02)
            << record.Name << " lift: a completion star at (" << at.x << ", " << at.y << ")";
    }
}

TEST_F(FinishedPicture, TheLoadBadgeCountsTheCrowdInAsItEnters) {
    SKIP_WITHOUT_DISPLAY();
    Start();
    ASSERT_TRUE(StepUntilLinedUp(*session));
    LevelManager& level = *CurrentLevel();
    LiftManager& lift = *LiftOf(level, 1);
    ASSERT_TRUE(StepUntilOpen(*session, lift));
    session->StepFrame();
    ASSERT_EQ(BadgeText(lift), "0/10") << "the capacity shows before the first arrival";
    // Measured once and used for all three pictures, so the comparisons cover the same pixels.
    const pulley::UiRect badge = BadgeRect(lift);
    const Png empty = Shot("load_badge_0");
    EXPECT_GT(ShareBrighterThan(empty, badge, 200), 0.05) << "white figures on the badge";

    PushMousePress(kOverTheCrowd);
    ASSERT_TRUE(Until([&] { return lift.Weight() >= 2.0f; }, 100));
    const std::string two = BadgeText(lift);
    // The expected text is built from the weight actually reached, because the wait may end above
    // 2. If three were aboard, the badge would have to show three.
    EXPECT_EQ(two, LiftLoadLabel::LoadText(lift.Weight(), 10.0f))
        << "read in the frame of the entry";
    const Png second = Shot("load_badge_2");
    ASSERT_TRUE(Until([&] { return lift.Weight() >= 5.0f; }, 100));
    const std::string five = BadgeText(lift);
    EXPECT_EQ(five, LiftLoadLabel::LoadText(lift.Weight(), 10.0f));
    const Png fifth = Shot("load_badge_5");
    PushMouseRelease(kOverTheCrowd);

    // The texts have to differ before the pictures can be expected to: equal figures would make
    // the comparisons below meaningless.
    EXPECT_NE(two, "0/10");
    EXPECT_NE(five, two);
    // The badge stays where it is (its cabin has arrived); what changes is its figures.
    EXPECT_GT(MeanDifference(empty, second, badge), 4.0) << "0/10 against " << two;
    EXPECT_GT(MeanDifference(second, fifth, badge), 4.0) << two << " against " << five;
}

TEST_F(FinishedPicture, TheWinWindowShowsTwoStarsAndThreeStarsApart) {
    SKIP_WITHOUT_DISPLAY();
    // Crowd 10, 6 needed: 8 delivered is two stars, all 10 three.
    const Png three = WinLevelOne(10, "win_three_stars");
    EXPECT_EQ(stars, 3);
    const pulley::Transform& panel =
        *DemoGraph::DemoUIManager().GetWinWindow().GetGameObject().GetTransform().Find("Panel");
    // Copied out as plain rectangles while the first session still lives, since the panel goes
    // away with it. They also serve for the second picture, which relies on the window having the
    // same layout in both runs.
    const pulley::UiRect first = ScreenRectOf(*panel.Find("Stars/Star1"));
    const pulley::UiRect third = ScreenRectOf(*panel.Find("Stars/Star3"));
    // Start builds the new session before the assignment releases the old one. Without this reset,
    // two sessions would exist at once, although the tests reach the game through one global
    // graph.
    session.reset();

    const Png two = WinLevelOne(8, "win_two_stars");
    EXPECT_EQ(stars, 2);
    EXPECT_GT(ShareNearHue(three, third.Center(), 8, kStarHue, 12.0f), 0.5)
        << "the third star is gold at three stars";
    EXPECT_LT(ShareNearHue(two, third.Center(), 8, kStarHue, 12.0f), 0.1)
        << "and an empty outline at two";
    EXPECT_GT(ShareNearHue(two, first.Center(), 8, kStarHue, 12.0f), 0.5)
        << "the first star is gold at both";
    // A relative test, so that small differences common to both pictures do not count: if the
    // first star's area differs by 1.0, the third's must differ by more than 3.0.
    EXPECT_GT(MeanDifference(three, two, third), 3.0 * MeanDifference(three, two, first))
        << "the two pictures differ where the third star is, much more than at the first";
}

} // namespace
} // namespace skyqueue
