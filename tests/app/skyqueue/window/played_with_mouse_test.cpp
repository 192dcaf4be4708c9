// The game played in a real window with a mouse: SDL button and motion events pushed into
// SDL's queue, so the backend's event translation, the interface's hit tests and the launcher's
// reading of the pointer all run as they do for a person. Each moment reached is also kept as a
// screenshot (see ShotFolder).
#include "app/skyqueue/game_session.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/character.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/progress/level.h"
#include "template/ui/button_ui.h"
#include "template/ui/lose_window.h"
#include "template/ui/win_window.h"
#include "tests/app/skyqueue/window/window_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace skyqueue {
namespace {

using namespace window_testing;
using Talvo::PrototypeTemplate::ButtonUI;
using Talvo::PrototypeTemplate::WindowImpl;
using Talvo::PrototypeTemplate::WindowVisibilityStatus;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

/// Frames from a "+N" label's appearance to its full size (it pops in over about 0.3 s).
constexpr int kLabelSettleFrames = 7;

class PlayedWithTheMouse : public ::testing::Test {
protected:
    void Start(Options options) {
        session = std::make_unique<GameSession>(options);
        shots = ShotFolder(scratch.Path() / "shots");
        ASSERT_TRUE(session->GetFrontend().HasWindow());
        ASSERT_TRUE(StepUntilLinedUp(*session)) << "the level's crowd lines up";
    }
    bool Until(const std::function<bool()>& done, int maxFrames) {
        return StepUntil(*session, done, maxFrames);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            session->StepFrame();
        }
    }
    void Shot(const std::string& name) {
        EXPECT_TRUE(session->GetFrontend().SaveScreenshot(shots / (name + ".png"))) << name;
    }
    static bool WindowOpened(const WindowImpl& window) {
        return window.VisibilityStatus() == WindowVisibilityStatus::Opened;
    }
    /// Clicks the centre of the end window's button, pressed for one frame.
    void ClickButtonOf(const WindowImpl& window) {
        const ButtonUI* button = window.GetGameObject().GetComponentInChildren<ButtonUI>();
        ASSERT_NE(button, nullptr);
        const pulley::Vector2 screen(static_cast<float>(kWidth), static_cast<float>(kHeight));
        const pulley::Vector2 centre = button->Rect()->ScreenRect(screen).Center();
        PushMousePress(centre);
        Frames(1);
        PushMouseRelease(centre);
    }

    ScratchFolder scratch;
    std::filesystem::path shots;
    std::unique_ptr<GameSession> session;
};

TEST_F(PlayedWithTheMouse, HoldReleaseRefillWinAndTheNextButtonLeadsToTheNextLevel) {
    SKIP_WITHOUT_DISPLAY();
    Start(WindowOptions(scratch.Path() / "data"));
    LevelManager& level = *CurrentLevel();
    LiftManager& lift = *LiftOf(level, 1);
    CharacterLauncher& launcher = level.Launcher();
    ASSERT_EQ(launcher.CharacterAvailable(), 10) << "level 1 lines up a crowd of 10";
    ASSERT_TRUE(StepUntilOpen(*session, lift)) << "the lift arrives";

    // A held press launches the crowd at the lift, one after another.
    ASSERT_TRUE(HoldUntilTheCrowdFlies(*session, level, lift))
        << "the crowd flies before the first lands";
    Shot("launching");
    std::vector<pulley::Ref<Character>> flying;
    for (Character* character : lift.CharactersTargetingLift()) {
        flying.emplace_back(character);
    }
    ASSERT_GE(flying.size(), 2u);

    // Letting go turns the flights back; the nearly empty lift stays for the next press.
    PushMouseRelease(kOverTheCrowd);
    Frames(1);
    EXPECT_TRUE(lift.CharactersTargetingLift().empty());
    const auto goingHome = std::count_if(flying.begin(), flying.end(), [](const auto& c) {
        return c.Get() != nullptr && c->IsGoingHome() && !c->IsInLift();
    });
    EXPECT_GE(goingHome, 1) << "the flying ones head back to the crowd";
    EXPECT_LE(lift.Weight(), 1.0f) << "at most one landed before the release took effect";
    EXPECT_EQ(lift.StateLift, LiftManager::LiftState::Normal) << "a lift a tenth full stays";

    // Held again until everyone has gone: the lift fills to its capacity of 10 and leaves,
    // crediting all 10 with its "+10" label.
    PushMousePress(kOverTheCrowd);
    ASSERT_TRUE(Until([&] { return lift.StateLift == LiftManager::LiftState::Validated; }, 300))
        << "the full lift closes and leaves";
    EXPECT_EQ(level.Validated, 10);
    Frames(kLabelSettleFrames);
    EXPECT_TRUE(CurrencyLabelShown(lift));
    EXPECT_EQ(CurrencyLabelText(lift).substr(0, 3), "+10");
    Shot("lift_leaving");
    PushMouseRelease(kOverTheCrowd);

    // Ten delivered of the six needed: the level is won and the win window comes up.
    const WindowImpl& win = DemoGraph::DemoUIManager().GetWinWindow();
    ASSERT_TRUE(Until([&] { return WindowOpened(win); }, 200));
    EXPECT_EQ(level.Ended(), LevelManager::Outcome::Won);
    Shot("win_window");
    ASSERT_NE(session->Sections(), nullptr)
        << "a window has a debug panel with the game's sections";
    const auto& pulses = session->Sections()->Pulses().Entries();
    EXPECT_TRUE(std::any_of(pulses.begin(), pulses.end(), [](const PulseEntry& entry) {
        return entry.record.kind == pulley::HapticPulseKind::Success;
    })) << "the lift's validation pulse reached the haptics section";

    // Its button, clicked, builds the next level: level 2, a crowd of 24.
    const pulley::Ref<LevelManager> first(&level);
    ClickButtonOf(win);
    ASSERT_TRUE(Until(
        [&] {
            const LevelManager* next = CurrentLevel();
            return next != nullptr && next != first.Get();
        },
        200))
        << "the next level replaces the won one";
    EXPECT_EQ(DemoGraph::Level().Level(), 1);
    EXPECT_EQ(CurrentLevel()->CharacterCount, 24);
}

TEST_F(PlayedWithTheMouse, AnOverloadedLiftFallsAndRetryPlaysTheLevelAgain) {
    SKIP_WITHOUT_DISPLAY();
    Options options = WindowOptions(scratch.Path() / "data");
    options.startLevel = 2; // one centre lift of capacity 12 for a crowd of 24
    Start(options);
    LevelManager& level = *CurrentLevel();
    LiftManager& lift = *LiftOf(level, 1);
    ASSERT_FLOAT_EQ(lift.MaxWeight(), 12.0f);
    ASSERT_TRUE(StepUntilOpen(*session, lift)) << "the lift arrives";

    // A press held on and on sends more than the lift can take: past 12 it breaks and falls.
    PushMousePress(kOverTheCrowd);
    ASSERT_TRUE(Until([&] { return lift.HasFallen(); }, 200)) << "the overloaded lift falls";
    EXPECT_EQ(lift.StateLift, LiftManager::LiftState::FallingDown);
    EXPECT_GT(lift.Weight(), lift.MaxWeight());
    EXPECT_EQ(level.Validated, 0) << "a fallen lift delivers nobody";
    Frames(12);
    Shot("lift_falling");
    PushMouseRelease(kOverTheCrowd);

    const WindowImpl& lose = DemoGraph::DemoUIManager().GetLoseWindow();
    ASSERT_TRUE(Until([&] { return WindowOpened(lose); }, 200));
    EXPECT_EQ(level.Ended(), LevelManager::Outcome::Lost);
    Shot("lose_window");

    // The window says what happened: the overload, and none of those needed delivered.
    const pulley::Transform& panel = *lose.GetGameObject().GetTransform().Find("Panel");
    const auto label = [&](const char* path) {
        return panel.Find(path)->GetGameObject().GetComponent<pulley::Label>();
    };
    EXPECT_EQ(label("Cause")->Text(), "A LIFT WAS OVERLOADED");
    EXPECT_EQ(label("Count")->Text(), "0 / " + std::to_string(level.ValidateCount) + " DELIVERED");
    const Png png = LoadPng(shots / "lose_window.png");
    EXPECT_GT(ShareBrighterThan(png, ScreenRectOf(*panel.Find("Cause")), 200), 0.03)
        << "the cause is written in white on the panel";
    EXPECT_GT(ShareNearHue(png, ScreenRectOf(*panel.Find("Count")).Center(), 30, 45.9f, 15.0f),
              0.03)
        << "the count in gold";

    // RETRY builds the same level again: the counter stays at 1 (the screen's 2).
    const pulley::Ref<LevelManager> lost(&level);
    ClickButtonOf(lose);
    ASSERT_TRUE(Until(
        [&] {
            const LevelManager* next = CurrentLevel();
            return next != nullptr && next != lost.Get();
        },
        200))
        << "a new copy of the level replaces the lost one";
    EXPECT_EQ(DemoGraph::Level().Level(), 1);
    EXPECT_EQ(CurrentLevel()->CharacterCount, 24);
}

} // namespace
} // namespace skyqueue
