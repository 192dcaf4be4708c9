// The game drawn in a real window: a few seconds of play, then the frame as a PNG.
#include "app/skyqueue/game.h"
#include "app/skyqueue/game_session.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/sdl/debug_panel.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "tests/app/skyqueue/window/window_play.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>

namespace skyqueue {
namespace {

using namespace window_testing;

/// A frame of the game has thousands of colours (shaded boxes, capsules, the sky's gradient,
/// anti-aliased text); a blank frame has one, a frame of the sky alone a few hundred at most
/// (one per row of the 480-row gradient).
constexpr std::size_t kSceneColours = 1500;

TEST(GameWindow, AHeldPressDrawsTheCrowdLaunchingAtAnEmptyLiftInItsEmptyColour) {
    SKIP_WITHOUT_DISPLAY();
    ScratchFolder scratch;
    GameSession session(WindowOptions(scratch.Path() / "data"));
    ASSERT_TRUE(session.GetFrontend().HasWindow());

    ASSERT_TRUE(StepUntilLinedUp(session)) << "the first level's crowd lines up";
    LevelManager& level = *CurrentLevel();
    LiftManager& lift = *LiftOf(level, 1);
    ASSERT_TRUE(StepUntilOpen(session, lift)) << "the lift arrives";
    ASSERT_TRUE(HoldUntilTheCrowdFlies(session, level, lift))
        << "a held press sends the crowd flying before the first lands";

    const auto shot = ShotFolder(scratch.Path()) / "render_smoke.png";
    ASSERT_TRUE(session.GetFrontend().SaveScreenshot(shot));
    const Png png = LoadPng(shot);
    ASSERT_EQ(png.width, kWidth) << "the drawable is the window's size";
    ASSERT_EQ(png.height, kHeight);
    EXPECT_GE(DistinctColours(png), kSceneColours) << "the scene, not a blank frame";

    // The empty lift shows the first key of the load gradient (content/templates/game/lift.json
    // "_liftColor"), #3CCF91: hue 60 x ((0x91 - 0x3C) / (0xCF - 0x3C) + 2) = 154.7 degrees.
    // Sampled on the cabin's back wall, left of the aiming arrow drawn over its middle.
    const pulley::Transform* wall = lift.GetTransform().Find("Cabin/Noise/Frame");
    ASSERT_NE(wall, nullptr);
    const pulley::Vector2 point =
        ScreenPointOf(session.GetWorld(), wall->Position() + pulley::Vector3(-1.0f, 0.6f, 0.0f));
    EXPECT_GE(ShareNearHue(png, point, 3, 154.7f, 15.0f), 0.8)
        << "the lift's load colour at (" << point.x << ", " << point.y << ")";
}

TEST(GameWindow, TheProgramWritesTheScreenshotOfAMomentOfAutoplay) {
    SKIP_WITHOUT_DISPLAY();
    ScratchFolder scratch;
    Options options = WindowOptions(scratch.Path() / "data");
    options.autoplay = true;
    options.screenshot = (scratch.Path() / "launch.png").string();
    options.screenshotMoment = Moment::Launch;
    std::ostringstream out, err;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("window run"), std::string::npos) << out.str();
    const Png png = LoadPng(*options.screenshot);
    EXPECT_EQ(png.width, kWidth);
    EXPECT_EQ(png.height, kHeight);
    EXPECT_GE(DistinctColours(png), kSceneColours);
}

TEST(GameWindow, F1ShowsTheDebugPanelWithTheGamesSectionsOverTheFrame) {
    SKIP_WITHOUT_DISPLAY();
    ScratchFolder scratch;
    pulley::ScopedLogCapture log;
    GameSession session(WindowOptions(scratch.Path() / "data"));
    ASSERT_NE(session.Sections(), nullptr);
    pulley::DebugPanel* panel = session.GetFrontend().Panel();
    ASSERT_NE(panel, nullptr);
    // The crowd in place and the camera back from its crowd view, so the bottom of the frame
    // (the crowd's pen) stands still.
    ASSERT_TRUE(StepUntilLinedUp(session));
    for (int i = 0; i < 30; ++i) {
        session.StepFrame();
    }
    const auto before = scratch.Path() / "before.png";
    ASSERT_TRUE(session.GetFrontend().SaveScreenshot(before));
    ASSERT_FALSE(panel->Visible()) << "hidden until asked for";

    PushKeyTap(SDL_SCANCODE_F1);
    for (int i = 0; i < 5; ++i) {
        session.StepFrame();
    }
    ASSERT_TRUE(panel->Visible());
    const auto after = ShotFolder(scratch.Path()) / "debug_panel.png";
    ASSERT_TRUE(session.GetFrontend().SaveScreenshot(after));
    EXPECT_FALSE(log.Contains(pulley::LogLevel::Error, "debug panel section"))
        << "every section drew";

    // The panel opens at the top left over most of this small window and ends above its bottom
    // (the crowd standing in its pen): the frame changes under the panel and not below it.
    const Png a = LoadPng(before);
    const Png b = LoadPng(after);
    const auto meanChange = [&](int top, int bottom) {
        double sum = 0.0;
        int count = 0;
        for (int y = bottom; y < top; ++y) {
            for (int x = 10; x < kWidth - 10; ++x) {
                const glm::ivec3 d = glm::abs(a.AtScreen(x, y) - b.AtScreen(x, y));
                sum += (d.r + d.g + d.b) / 3.0;
                ++count;
            }
        }
        return sum / count;
    };
    EXPECT_GT(meanChange(kHeight - 20, kHeight - 400), 25.0) << "under the panel";
    EXPECT_LT(meanChange(40, 5), 3.0) << "below the panel";

    PushKeyTap(SDL_SCANCODE_F1);
    session.StepFrame();
    EXPECT_FALSE(panel->Visible()) << "F1 again hides it";
}

} // namespace
} // namespace skyqueue
