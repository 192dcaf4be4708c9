// Helpers for the tests that run the game in a real window (CTest runs their program under
// xvfb-run): the window options, SDL mouse events pushed into SDL's own queue at window points,
// the game's objects as a player sees them, the start of a level's play, and the colours of
// screenshots.
#pragma once

#include "app/skyqueue/game_session.h"
#include "app/skyqueue/options.h"
#include "engine/core/types.h"
#include "engine/ui/ui_layout.h"
#include "tests/support/display.h"
#include "tests/support/png_image.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <functional>
#include <string>

class LevelManager;
class LiftManager;

namespace pulley {
class Transform;
}

namespace skyqueue::window_testing {

/// The window the tests play in: small and without multisampling, so software drawing keeps a
/// frame to a few milliseconds; its drawable is the same size under Xvfb.
inline constexpr int kWidth = 270;
inline constexpr int kHeight = 480;

using pulley::testing::DisplayReady;
using pulley::testing::ScratchFolder;

/// Skips the running test when there is no display to open a window on (a test body's first
/// statement).
#define SKIP_WITHOUT_DISPLAY()                                                                     \
    if (!::skyqueue::window_testing::DisplayReady()) {                                             \
        GTEST_SKIP() << "no display: run under xvfb-run";                                          \
    }

/// Over the crowd, a quarter of the way up: in a one-lift level every point aims at the centre.
inline const pulley::Vector2 kOverTheCrowd{kWidth * 0.5f, kHeight * 0.25f};

/// A windowed run at 20 frames a second (the physics steps 0.02 s whatever the frame), offline,
/// quiet, with its data folder at `dataFolder`.
Options WindowOptions(const std::filesystem::path& dataFolder);

/// Where the tests keep the screenshots of the moments they reach: $SKYQUEUE_SCREENSHOT_DIR
/// when set (tools/screenshots collects them there), else `fallback`.
std::filesystem::path ShotFolder(const std::filesystem::path& fallback);

/// A mouse moved to / pressed / released at a point of the window, as SDL reports a real one:
/// pushed into SDL's event queue, so the backend's translation runs on it. Points are the
/// game's screen pixels (origin bottom-left), turned into window points (origin top-left).
void PushMouseMove(pulley::Vector2 screen);
void PushMousePress(pulley::Vector2 screen);
void PushMouseRelease(pulley::Vector2 screen);
/// A key pressed and released.
void PushKeyTap(int sdlScancode);

/// The level being played, its lift `index` (0 left, 1 centre, 2 right), nullptr when absent.
LevelManager* CurrentLevel();
LiftManager* LiftOf(LevelManager& level, int index);
/// The text of the lift's "+N" label and whether it shows.
std::string CurrencyLabelText(const LiftManager& lift);
bool CurrencyLabelShown(const LiftManager& lift);

/// Steps frames until `done()` (checked after each) or `maxFrames`; true when done.
bool StepUntil(GameSession& session, const std::function<bool()>& done, int maxFrames);

/// The start of a level's play, in the steps every test takes, each true when it came in time:
/// the current level's crowd lines up (200 frames at most); `lift` opens (100 frames at most);
/// the mouse held at kOverTheCrowd sends at least two of the crowd flying at `lift` before the
/// first lands (60 frames at most; the press stays held).
bool StepUntilLinedUp(GameSession& session);
bool StepUntilOpen(GameSession& session, const LiftManager& lift);
bool HoldUntilTheCrowdFlies(GameSession& session, const LevelManager& level,
                            const LiftManager& lift);

using pulley::testing::DistinctColours;
using pulley::testing::HueDistance;
using pulley::testing::HueSaturation;
using pulley::testing::LoadPng;
using pulley::testing::Png;

/// The share of the pixels in the square of half-side `radius` around screen point `centre`
/// whose hue is within `hueTolerance` degrees of `hue`, with a saturation of at least 0.3.
double ShareNearHue(const Png& png, pulley::Vector2 centre, int radius, float hue,
                    float hueTolerance);

/// Where a world point shows on the screen, in pixels (origin bottom-left).
pulley::Vector2 ScreenPointOf(pulley::World& world, pulley::Vector3 point);

/// The mean difference of two shots of the same size over a screen rectangle (clipped to the
/// image), per channel on the 0..255 scale.
double MeanDifference(const Png& a, const Png& b, const pulley::UiRect& region);
/// The share of the pixels of a screen rectangle whose every channel is at least `level`.
double ShareBrighterThan(const Png& png, const pulley::UiRect& region, int level);
/// Where an interface object lies on this window's screen.
pulley::UiRect ScreenRectOf(const pulley::Transform& object);

} // namespace skyqueue::window_testing
