/*
 * Plays the game from outside through input and frames, then measures what was drawn. The push
 * helpers only queue SDL events, addressed to the window whose GL context is current, so a session
 * must already be open and a later StepFrame has to run before the game reacts. The waiting
 * helpers all go through StepUntil and read the live level through DemoGraph. The pixel helpers
 * work on loaded screenshots in the game's bottom-left coordinates, the same ones the points and
 * rectangles computed here use.
 */
#include "tests/app/skyqueue/window/window_play.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_layout.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "tests/support/source_content.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace skyqueue::window_testing {

namespace {

using Talvo::PrototypeTemplate::Demo::DemoGraph;

// SDL counts y downwards, so the game's y is subtracted from the window height: kOverTheCrowd at
// (135, 120) is sent as (135, 360). A failed ASSERT returns from this helper alone; the caller
// carries on with the failure recorded.
void PushButton(Uint32 type, pulley::Vector2 screen) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(std::lround(screen.x));
    event.button.y = static_cast<Sint32>(std::lround(static_cast<float>(kHeight) - screen.y));
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Gives nullptr when the lift has no such child, which both callers below check for.
const pulley::Label* CurrencyLabel(const LiftManager& lift) {
    const pulley::Transform* label = lift.GetTransform().Find("Labels/Currency");
    return label != nullptr ? label->GetGameObject().GetComponent<pulley::Label>() : nullptr;
}

} // namespace

Options WindowOptions(const std::filesystem::path& dataFolder) {
    Options options;
    // With this fixed step, frame limits are game time: 200 frames are 10 s, 100 are 5 s and 60
    // are 3 s.
    options.fixedDeltaSeconds = 0.05;
    options.offline = true;
    options.quiet = true;
    options.windowWidth = kWidth;
    options.windowHeight = kHeight;
    options.multisamples = 0;
    options.dataDir = dataFolder.string();
    options.contentDir = pulley::testing::SourceContentFolder().string();
    return options;
}

std::filesystem::path ShotFolder(const std::filesystem::path& fallback) {
    const char* folder = std::getenv("SKYQUEUE_SCREENSHOT_DIR");
    // A variable that is set but empty counts as unset. The null test comes first because getenv
    // returns null for a missing variable.
    std::filesystem::path path = folder != nullptr && *folder != '\0' ? folder : fallback;
    std::filesystem::create_directories(path);
    return path;
}

// Only the absolute position is filled in; the relative motion and the held-button mask stay zero.
void PushMouseMove(pulley::Vector2 screen) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.motion.x = static_cast<Sint32>(std::lround(screen.x));
    event.motion.y = static_cast<Sint32>(std::lround(static_cast<float>(kHeight) - screen.y));
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushMousePress(pulley::Vector2 screen) {
    // The motion is queued ahead of the button, so the pointer is already at the point when the
    // press arrives.
    PushMouseMove(screen);
    PushButton(SDL_MOUSEBUTTONDOWN, screen);
}

void PushMouseRelease(pulley::Vector2 screen) {
    PushButton(SDL_MOUSEBUTTONUP, screen);
}

void PushKeyTap(int sdlScancode) {
    // Both events are queued before another frame can run, so the key is not held across frames by
    // this helper.
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(sdlScancode);
        event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

LevelManager* CurrentLevel() {
    // The graph is asked for its manager only once its initialisation is done; until then there is
    // no level.
    return DemoGraph::IsInitDone() ? DemoGraph::DemoGameManager().CurrentLevel() : nullptr;
}

LiftManager* LiftOf(LevelManager& level, int index) {
    const std::vector<LiftManager*> lifts = level.Launcher().Lifts();
    // The size is cast to int so that a negative index compares as negative and is refused.
    return index >= 0 && index < static_cast<int>(lifts.size()) ? lifts[index] : nullptr;
}

std::string CurrencyLabelText(const LiftManager& lift) {
    const pulley::Label* label = CurrencyLabel(lift);
    return label != nullptr ? label->PlainText() : std::string();
}

bool CurrencyLabelShown(const LiftManager& lift) {
    const pulley::Label* label = CurrencyLabel(lift);
    // A label still fading counts as shown only above half opacity.
    return label != nullptr && label->IsActiveAndEnabled() && label->DisplayedColor().a > 0.5f;
}

// The condition is tested after a step, never before, so one that already holds still costs a
// frame. With maxFrames at 0 the result is false and `done` is not called.
bool StepUntil(GameSession& session, const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        session.StepFrame();
        if (done()) {
            return true;
        }
    }
    return false;
}

bool StepUntilLinedUp(GameSession& session) {
    return StepUntil(
        session,
        [] {
            // Looked up again on each frame, since the level may not exist yet when the wait
            // begins.
            const LevelManager* level = CurrentLevel();
            return level != nullptr && level->Launcher().IsReadyToPlay();
        },
        200);
}

bool StepUntilOpen(GameSession& session, const LiftManager& lift) {
    return StepUntil(
        session, [&] { return lift.IsOpen(); }, 100);
}

bool HoldUntilTheCrowdFlies(GameSession& session, const LevelManager& level,
                            const LiftManager& lift) {
    PushMousePress(kOverTheCrowd);
    // Both conditions must hold on the same frame. If someone lands before a second character is
    // in flight, the weight is no longer zero and the wait can run out.
    return StepUntil(
        session, [&] { return level.Launcher().InFlightCount() >= 2 && lift.Weight() == 0.0f; },
        60);
}

double ShareNearHue(const Png& png, pulley::Vector2 centre, int radius, float hue,
                    float hueTolerance) {
    int near = 0;
    int total = 0;
    const int cx = static_cast<int>(std::lround(centre.x));
    const int cy = static_cast<int>(std::lround(centre.y));
    // The square is clamped to the image, and the share is taken over the pixels left. Away from
    // the edges, radius 3 covers 7 x 7 = 49 pixels, so a share of 0.8 needs 40 of them.
    for (int y = std::max(0, cy - radius); y <= std::min(png.height - 1, cy + radius); ++y) {
        for (int x = std::max(0, cx - radius); x <= std::min(png.width - 1, cx + radius); ++x) {
            const auto [h, s] = HueSaturation(glm::vec3(png.AtScreen(x, y)));
            // Greyish pixels are left out because their hue means little, yet they still count in
            // the total.
            near += s >= 0.3f && HueDistance(h, hue) <= hueTolerance ? 1 : 0;
            ++total;
        }
    }
    return total > 0 ? static_cast<double>(near) / total : 0.0;
}

pulley::Vector2 ScreenPointOf(pulley::World& world, pulley::Vector3 point) {
    const pulley::Camera* camera = world.GetServer<pulley::RenderServer>().ActiveCamera();
    const pulley::InputState& input = world.GetServer<pulley::InputServer>().State();
    const pulley::Vector2 screen(static_cast<float>(input.ScreenWidth()),
                                 static_cast<float>(input.ScreenHeight()));
    // Without an active camera the result is a negative point, outside the screen.
    return camera != nullptr ? camera->WorldToScreenPoint(point, screen) : pulley::Vector2(-1.0f);
}

namespace {

/// The pixel rows and columns of `region` inside the image, as [begin, end) pairs.
std::pair<glm::ivec2, glm::ivec2> Clip(const Png& png, const pulley::UiRect& region) {
    // Rounding outwards keeps partly covered pixels: x from 10.2 to 20.5 gives columns 10 to 20. A
    // region outside the image leaves an empty range, which the callers' loops skip.
    const glm::ivec2 begin(std::max(0, static_cast<int>(std::floor(region.min.x))),
                           std::max(0, static_cast<int>(std::floor(region.min.y))));
    const glm::ivec2 end(std::min(png.width, static_cast<int>(std::ceil(region.Max().x))),
                         std::min(png.height, static_cast<int>(std::ceil(region.Max().y))));
    return {begin, end};
}

} // namespace

double MeanDifference(const Png& a, const Png& b, const pulley::UiRect& region) {
    // Clipped against `a` alone, so `b` must be at least as large.
    const auto [begin, end] = Clip(a, region);
    double sum = 0.0;
    int count = 0;
    for (int y = begin.y; y < end.y; ++y) {
        for (int x = begin.x; x < end.x; ++x) {
            const glm::ivec3 d = glm::abs(a.AtScreen(x, y) - b.AtScreen(x, y));
            // Dividing by 3.0 keeps the fraction: a change of (10, 0, 0) adds 3.33.
            sum += (d.r + d.g + d.b) / 3.0;
            ++count;
        }
    }
    // An empty region gives 0, the same value as two identical shots.
    return count > 0 ? sum / count : 0.0;
}

double ShareBrighterThan(const Png& png, const pulley::UiRect& region, int level) {
    const auto [begin, end] = Clip(png, region);
    int bright = 0;
    int count = 0;
    for (int y = begin.y; y < end.y; ++y) {
        for (int x = begin.x; x < end.x; ++x) {
            const glm::ivec3 p = png.AtScreen(x, y);
            // All three channels must reach the level, so at 200 white counts but pure yellow
            // (255, 255, 0) does not.
            bright += p.r >= level && p.g >= level && p.b >= level ? 1 : 0;
            ++count;
        }
    }
    return count > 0 ? static_cast<double>(bright) / count : 0.0;
}

pulley::UiRect ScreenRectOf(const pulley::Transform& object) {
    // Laid out for the fixed test window size, so the result matches screenshots taken at kWidth
    // by kHeight.
    return pulley::PlaceOnScreen(object, {static_cast<float>(kWidth), static_cast<float>(kHeight)})
        .ScreenBounds();
}

} // namespace skyqueue::window_testing
