// Helpers for the tests that run the game in a real window (CTest runs their program under
// xvfb-run): the window options, SDL mouse events pushed into SDL's own queue at window points,
// the game's objects as a player sees them, and decoded screenshots.
#pragma once

#include "app/skyqueue/game_session.h"
#include "app/skyqueue/options.h"
#include "engine/core/types.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class LevelManager;
class LiftManager;

namespace skyqueue::window_testing {

/// The window the tests play in: small and without multisampling, so software drawing keeps a
/// frame to a few milliseconds; its drawable is the same size under Xvfb.
inline constexpr int kWidth = 270;
inline constexpr int kHeight = 480;

/// True when a window can be opened. Holds one reference on SDL's video for the rest of the
/// program, so the X connection and Mesa's driver are still loaded when LeakSanitizer reports at
/// exit: once SDL's video quits with its last reference they are closed and unloaded, and leaks
/// inside unloaded libraries show as "unknown module" frames that no suppression can match.
bool DisplayReady();

/// A windowed run at 20 frames a second (the physics steps 0.02 s whatever the frame), offline,
/// quiet, with its data folder at `dataFolder`.
Options WindowOptions(const std::filesystem::path& dataFolder);

/// A scratch folder for the running test, removed when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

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

/// A decoded PNG, RGB, top row first.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    /// The pixel at screen point (x, y), origin bottom-left.
    glm::vec3 AtScreen(int x, int y) const;
};
Png LoadPng(const std::filesystem::path& path);

/// Distinct RGB values in the image.
std::size_t DistinctColours(const Png& png);
/// Hue in degrees (0..360) and saturation (0..1) of an 8-bit colour.
std::pair<float, float> HueSaturation(glm::vec3 rgb);
float HueDistance(float a, float b);
/// The share of the pixels in the square of half-side `radius` around screen point `centre`
/// whose hue is within `hueTolerance` degrees of `hue`, with a saturation of at least 0.3.
double ShareNearHue(const Png& png, pulley::Vector2 centre, int radius, float hue,
                    float hueTolerance);

/// Where a world point shows on the screen, in pixels (origin bottom-left).
pulley::Vector2 ScreenPointOf(pulley::World& world, pulley::Vector3 point);

} // namespace skyqueue::window_testing
