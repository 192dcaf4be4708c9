/*
 * Drives an SdlBackend with a real SDL window and checks what reaches game code, the sound output
 * and the drawn pixels. A test registers its servers on a World, opens the window through
 * OPEN_WINDOW_OR_SKIP, steps frames, then reads back a screenshot, the last frame's bytes, the
 * clocks or component state. Input comes from a ScriptedInput handed to the backend or from events
 * pushed on SDL's queue, and takes effect in a later RunFrames call. The World is declared before
 * the backend, so the backend is destroyed first.
 */
#include "engine/audio/audio_server.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/platform/sdl/debug_panel.h"
#include "engine/platform/sdl/sdl_backend.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_server.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_server.h"
#include "tests/support/display.h"
#include "tests/support/png_image.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pulley {
namespace {

using pulley::testing::DistinctColours;
using pulley::testing::HueDistance;
using pulley::testing::HueSaturation;
using pulley::testing::LoadPng;
using pulley::testing::Png;

// The process id keeps test programs running at the same time from writing over each other's
// files: "smoke.png" in process 42 becomes pulley_sdl_42_smoke.png in the temporary folder. Only
// the path is built here; the caller creates and removes the file.
std::filesystem::path ScratchPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("pulley_sdl_" + std::to_string(::getpid()) + "_" + name);
}

// A fixed step makes frame times independent of how fast the machine runs, and without vsync the
// frames need not wait for the display. Tests that need another step or option change their own
// copy before opening the window.
SdlSettings TestSettings() {
    SdlSettings settings;
    settings.title = "pulley sdl test";
    settings.fixedDeltaSeconds = 1.0 / 60.0;
    settings.vsync = false;
    // The test scenes name no sprites; keep the run independent of the working folder.
    settings.renderer.spriteTableFile = std::nullopt;
    return settings;
}

/// Opens a window, or skips the test when there is no display to open it on (CTest runs the
/// program under xvfb-run, where there always is one).
std::unique_ptr<SdlBackend> OpenWindow(World& world, SdlSettings settings = TestSettings()) {
    // Asked before the backend is constructed, since the null result is what OPEN_WINDOW_OR_SKIP
    // turns into a skip.
    if (!pulley::testing::DisplayReady()) {
        return nullptr;
    }
    return std::make_unique<SdlBackend>(world, std::move(settings));
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on with a null backend. It also declares the
// variable in the test's own scope, where it lives until the test ends. The variadic part lets the
// settings be left out.
#define OPEN_WINDOW_OR_SKIP(backend, ...)                                                          \
    auto backend = OpenWindow(__VA_ARGS__);                                                        \
    if (backend == nullptr) {                                                                      \
        GTEST_SKIP() << "no display: run under xvfb-run";                                          \
    }

/// Records the frames in which the primary button went down, as game code sees it.
class PressWatcher : public Behaviour {
public:
    std::vector<std::int64_t> pressFrames;
    // Grows together with pressFrames, so the same index in both describes one press.
    std::vector<Vector2> positions;

protected:
    // Reads the input state from within the frame, so an entry proves that the event had arrived
    // before behaviours updated. The position is taken in that same frame, before later events can
    // move the pointer.
    void Update() override {
        const InputState& input = GetWorld().GetServer<InputServer>().State();
        if (input.GetMouseButtonDown(0)) {
            pressFrames.push_back(GetClock().FrameCount());
            positions.push_back(input.MousePosition());
        }
    }
};

// One shape of the screenshot scene. The same entries build the objects and later say where to
// look and which hue to expect, so scene and checks cannot drift apart.
struct Primitive {
    const char* name;
    PrimitiveMesh mesh;
    Vector3 position;
    float scale;
    Color color;
};

// Covers the whole drawing path: meshes with three kinds of material colour, an interface panel
// with text, and the PNG written from the result. The checks compare hues and pixel counts where
// lighting or glyph shapes make exact values unsuitable.
TEST(SdlBackend, DrawsTheSceneAndItsInterfaceIntoAScreenshot) {
    World world;
    world.EmplaceServer<InputServer>(world);
    auto& render = world.EmplaceServer<RenderServer>(world);
    world.EmplaceServer<UiServer>(world);
    OPEN_WINDOW_OR_SKIP(backend, world);

    auto& cameraObject = world.CreateObject("Camera");
    // Ten units back from the shapes, which all stand at z = 0.
    cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& camera = cameraObject.AddComponent<Camera>();

    // Saturated colours far apart in hue, so lighting cannot make one look like another. The
    // three take their colour three ways: "_BaseColor", "_Color", and an override block.
    const Primitive primitives[] = {
        {"RedBox", PrimitiveMesh::Box, {-2.2f, 2.0f, 0.0f}, 1.6f, {0.9f, 0.12f, 0.1f, 1.0f}},
        {"GreenSphere", PrimitiveMesh::Sphere, {2.2f, 2.0f, 0.0f}, 2.0f, {0.1f, 0.8f, 0.2f, 1.0f}},
        {"BlueCapsule",
         PrimitiveMesh::Capsule,
         {0.0f, -0.5f, 0.0f},
         1.2f,
         {0.15f, 0.3f, 0.95f, 1.0f}},
    };
    Material baseColor("red");
    baseColor.SetColor("_BaseColor", primitives[0].color);
    Material plainColor("green");
    plainColor.SetColor("_Color", primitives[1].color);
    // White on purpose: the capsule gets its blue only from the override block. If the block were
    // ignored, the capsule would have no saturation and fail the checks below.
    Material white("white");
    white.SetColor("_BaseColor", Color(1.0f));
    // Must keep the order of primitives, because the loop pairs the two arrays by index.
    const std::shared_ptr<const Material> materials[] = {render.Materials().Add(baseColor),
                                                         render.Materials().Add(plainColor),
                                                         render.Materials().Add(white)};
    for (int i = 0; i < 3; ++i) {
        auto& object = world.CreateObject(primitives[i].name);
        object.GetTransform().SetPosition(primitives[i].position);
        object.GetTransform().SetLocalScale(Vector3(primitives[i].scale));
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMesh(primitives[i].mesh);
        renderer.SetSharedMaterial(materials[i]);
    }
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", primitives[2].color);
    // The last object is the capsule only because the loop has just created it. Creating another
    // object between the loop and this line would send the block to the wrong one.
    world.Objects().back()->GetComponent<MeshRenderer>()->SetPropertyBlock(block);

    // A dark panel near the bottom with yellow text in it; one canvas unit is one pixel.
    auto& canvasObject = world.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    auto& panelObject = world.CreateObject("Panel", &canvasObject.GetTransform());
    auto& panelRect = panelObject.AddComponent<RectTransform>();
    // Both anchors sit on one point, the middle of the bottom edge, so the size delta below is the
    // panel's full size instead of an addition to a stretched width.
    panelRect.SetAnchorMin({0.5f, 0.0f});
    panelRect.SetAnchorMax({0.5f, 0.0f});
    panelRect.SetAnchoredPosition({0.0f, 110.0f});
    // Half of 420 either side of x = 270 gives 60 to 480, and half of 130 either side of y = 110
    // gives 45 to 175.
    panelRect.SetSizeDelta({420.0f, 130.0f});
    auto& panel = panelObject.AddComponent<Image>();
    panel.SetColor({0.1f, 0.1f, 0.1f, 1.0f});
    auto& labelObject = world.CreateObject("Label", &panelObject.GetTransform());
    auto& label = labelObject.AddComponent<Label>();
    label.SetText("SKY 1234");
    label.SetFontSize(64.0f);
    label.SetAlignment(LabelAlignment::Center);
    label.SetColor({1.0f, 0.9f, 0.0f, 1.0f});

    // Frames have to be drawn before the screenshot, which fails when there is none. The count is
    // checked again through the frame timings.
    backend->RunFrames(3);
    const std::filesystem::path path = ScratchPath("smoke.png");
    ASSERT_TRUE(backend->SaveScreenshot(path));
    const Png png = LoadPng(path);
    // Fatal, because the checks below read pixels from this image.
    ASSERT_FALSE(png.rgb.empty()) << "the screenshot is not a readable PNG";
    EXPECT_EQ(png.width, backend->DrawableWidth());
    EXPECT_EQ(png.height, backend->DrawableHeight());
    EXPECT_EQ(backend->FrameMilliseconds().size(), 3u);

    EXPECT_GT(DistinctColours(png), 200u) << "a lit scene over a sky gradient has many colours";

    // Each primitive's centre, projected by the camera, shows its material's hue.
    const Vector2 screen(static_cast<float>(png.width), static_cast<float>(png.height));
    for (const Primitive& primitive : primitives) {
        const Vector2 at = camera.WorldToScreenPoint(primitive.position, screen);
        const glm::ivec3 pixel = png.AtScreen(static_cast<int>(at.x), static_cast<int>(at.y));
        // Lighting changes a surface's brightness much more than its hue, so hue is what gets
        // compared with the material.
        const auto [hue, saturation] = HueSaturation(glm::vec3(pixel));
        const auto [expectedHue, expectedSaturation] = HueSaturation(Vector3(primitive.color));
        EXPECT_LT(HueDistance(hue, expectedHue), 20.0f)
            << primitive.name << " at (" << at.x << ", " << at.y << ") shows rgb(" << pixel.r
            << ", " << pixel.g << ", " << pixel.b << ")";
        // Hue means little for a nearly grey or black pixel, so saturation and brightness are
        // checked as well to keep such a pixel from passing by chance.
        EXPECT_GT(saturation, 0.5f) << primitive.name;
        EXPECT_GT(std::max({pixel.r, pixel.g, pixel.b}), 90) << primitive.name << " is too dark";
    }

    // The panel spans x 60..480 at the default 540-pixel width, y 45..175: its corner area is
    // the flat panel colour (25 of 255), its middle holds the text's yellow strokes.
    const UiRect panelOnScreen = panelRect.ScreenRect(screen);
    // Four pixels in from the corner avoids the panel's edge and stays clear of the centred text.
    const glm::ivec3 corner = png.AtScreen(static_cast<int>(panelOnScreen.min.x) + 4,
                                           static_cast<int>(panelOnScreen.min.y) + 4);
    // 0.1 x 255 is 25.5, so the tolerance covers rounding either way.
    EXPECT_NEAR(corner.r, 25, 2);
    EXPECT_NEAR(corner.g, 25, 2);
    EXPECT_NEAR(corner.b, 25, 2);
    int yellow = 0;
    int area = 0;
    for (int y = static_cast<int>(panelOnScreen.min.y); y < static_cast<int>(panelOnScreen.Max().y);
         ++y) {
        for (int x = static_cast<int>(panelOnScreen.min.x);
             x < static_cast<int>(panelOnScreen.Max().x); ++x) {
            const glm::ivec3 p = png.AtScreen(x, y);
            // The label's colour is about (255, 230, 0). The limits leave some room around it,
            // while the dark panel and strongly blended glyph edges are not counted.
            yellow += p.r > 200 && p.g > 180 && p.b < 80 ? 1 : 0;
            ++area;
        }
    }
    // For a panel of 420 x 130 = 54600 pixels the count must lie between 1820 and 27300, wide
    // enough not to depend on the exact glyph shapes.
    EXPECT_GT(yellow, area / 30) << "the label's text is missing";
    EXPECT_LT(yellow, area / 2) << "the label fills its panel instead of drawing glyphs";
    std::filesystem::remove(path);
}

// Follows the same script as a run without a window would, but the screen fractions are resolved
// against the real drawable size, which is why the expected position is computed from the backend.
TEST(SdlBackend, FeedsScriptedPointerEventsToGameCodeAtTheScriptedFrame) {
    // 0.1 s frames: frame n starts at unscaled time n * 0.1, so an event at 0.25 s is fed in
    // frame 3 and one at 0.5 s in frame 5.
    World world;
    world.EmplaceServer<InputServer>(world);
    SdlSettings settings = TestSettings();
    settings.fixedDeltaSeconds = 0.1;
    OPEN_WINDOW_OR_SKIP(backend, world, settings);
    auto& watcher = world.CreateObject("Watcher").AddComponent<PressWatcher>();
    ScriptedInput script;
    script.At(0.25).PointerDown(ScriptPosition::Screen({0.5f, 0.25f}));
    // Ends the first press; without it the button would still be down when the event at 0.5 s
    // arrives.
    script.At(0.3).PointerUp(ScriptPosition::Screen({0.5f, 0.25f}));
    script.At(0.5).PointerDown(Vector2(10.0f, 20.0f));
    backend->SetScript(std::move(script));
    // One frame more than the last event needs: the button is still held in frame 6, and the
    // expected list shows that holding it adds no entry.
    backend->RunFrames(6);
    EXPECT_THAT(watcher.pressFrames, ::testing::ElementsAre(3, 5));
    ASSERT_EQ(watcher.positions.size(), 2u);
    const float width = static_cast<float>(backend->DrawableWidth());
    const float height = static_cast<float>(backend->DrawableHeight());
    EXPECT_EQ(watcher.positions[0], Vector2(0.5f * width, 0.25f * height))
        << "screen fractions of the drawable size";
    // A position given as a plain Vector2 is taken as pixels and arrives unchanged.
    EXPECT_EQ(watcher.positions[1], Vector2(10.0f, 20.0f));
}

TEST(SdlBackend, FixedStepsAdvanceEveryClockByTheDeltaAndReportTheDrawableScreen) {
    World world;
    auto& input = world.EmplaceServer<InputServer>(world);
    SdlSettings settings = TestSettings();
    settings.fixedDeltaSeconds = 0.05;
    OPEN_WINDOW_OR_SKIP(backend, world, settings);
    world.GetClock().SetTimeScale(0.5f);
    EXPECT_EQ(backend->RunFrames(20), 20);
    // 20 frames of 0.05 s: 1 s unscaled and real, 0.5 s scaled.
    EXPECT_NEAR(world.GetClock().UnscaledTimeAsDouble(), 1.0, 1e-9);
    EXPECT_NEAR(world.GetClock().RealtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(world.GetClock().TimeAsDouble(), 0.5, 1e-9);
    // The input state's screen size is expected to come from the backend, as the test never sets
    // it.
    EXPECT_EQ(input.State().ScreenWidth(), backend->DrawableWidth());
    EXPECT_EQ(input.State().ScreenHeight(), backend->DrawableHeight());
    EXPECT_GE(backend->DrawableWidth(), 540) << "at least one pixel per window point";
    // Multiplying crosswise compares the ratios in whole numbers. At one pixel per point both
    // sides are 540 x 960 = 518400; at two they are both 1036800.
    EXPECT_EQ(backend->DrawableWidth() * 960, backend->DrawableHeight() * 540)
        << "the default window is portrait 9:16";
}

// Checks the conversion from SDL's mouse coordinates, in window points from the top-left, to the
// engine's, in drawable pixels from the bottom-left.
TEST(SdlBackend, FeedsTheWindowsOwnEventsFlippedToTheBottomLeft) {
    World world;
    world.EmplaceServer<InputServer>(world);
    OPEN_WINDOW_OR_SKIP(backend, world);
    auto& watcher = world.CreateObject("Watcher").AddComponent<PressWatcher>();
    // Two frames first, so that the events pushed below are read in frame 3.
    backend->RunFrames(2);
    int windowWidth = 0;
    int windowHeight = 0;
    // The window size, not the drawable size, because SDL reports mouse positions in window
    // points; on a dense display the two differ.
    SDL_GetWindowSize(backend->WindowHandle(), &windowWidth, &windowHeight);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = SDL_GetWindowID(backend->WindowHandle());
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = windowWidth / 4;
    press.button.y = windowHeight / 8;
    // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
    // number on an error.
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = press.button.windowID;
    key.key.state = SDL_PRESSED;
    // Only the scancode is filled in, so KeyCode::F1 has to be derived from it and not from the
    // key symbol.
    key.key.keysym.scancode = SDL_SCANCODE_F1;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    backend->RunFrames(1);

    ASSERT_THAT(watcher.pressFrames, ::testing::ElementsAre(3)) << "read in the next frame";
    // A quarter across from the left and an eighth down from the top, in drawable pixels from
    // the bottom-left: (W / 4, H - H / 8).
    const float width = static_cast<float>(backend->DrawableWidth());
    const float height = static_cast<float>(backend->DrawableHeight());
    // With a window of 540 x 960 points and one pixel per point, the press is at (135, 120) from
    // the top-left, which becomes (135, 960 - 120 = 840). Both divisions come out whole, so an
    // exact comparison works.
    EXPECT_EQ(watcher.positions[0], Vector2(0.25f * width, 0.875f * height));
    EXPECT_TRUE(world.GetServer<InputServer>().State().GetKeyDown(KeyCode::F1));
    // Fatal, because the next line goes through the pointer.
    ASSERT_NE(backend->Panel(), nullptr);
    EXPECT_TRUE(backend->Panel()->Visible()) << "F1 shows the debug panel";
}

TEST(SdlBackend, AResizedWindowReportsItsNewScreenAndDrawsAtIt) {
    World world;
    auto& input = world.EmplaceServer<InputServer>(world);
    OPEN_WINDOW_OR_SKIP(backend, world);
    backend->RunFrames(1);
    // Pixels per window point, measured while the window still has its default width of 540: 540
    // gives 1 and 1080 gives 2. It has to be taken before the resize.
    const int scale = backend->DrawableWidth() / 540;
    SDL_SetWindowSize(backend->WindowHandle(), 600, 400);
    // More than one frame, as a window system may apply the new size some time after the call.
    backend->RunFrames(3);
    EXPECT_EQ(input.State().ScreenWidth(), 600 * scale);
    EXPECT_EQ(input.State().ScreenHeight(), 400 * scale);
    // The pixels read back must have the new size too, which shows that drawing follows the window
    // and not just the reported numbers.
    const FramePixels frame = backend->LastFrame();
    EXPECT_EQ(frame.width, 600 * scale);
    EXPECT_EQ(frame.height, 400 * scale);
}

TEST(SdlBackend, AQuitEventEndsTheRun) {
    World world;
    world.EmplaceServer<InputServer>(world);
    OPEN_WINDOW_OR_SKIP(backend, world);
    backend->RunFrames(1);
    // Sets the baseline, so the later true can only come from the event.
    EXPECT_FALSE(backend->QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // The event is read in the next frame's input phase; the run stops before another frame.
    EXPECT_EQ(backend->RunFrames(10), 1);
    EXPECT_TRUE(backend->QuitRequested());
}

// Fills in just the type and the kind of window event; the other fields, the window id among them,
// stay zero. Pushing it does not touch the real window, so only the backend's reaction is tested.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

// Pausing is tracked by reason: focus and background are set and cleared separately, and the
// output plays only when neither holds. The steps overlap the two reasons to show that clearing
// one does not resume the sound.
TEST(SdlBackend, PlaysTheWorldsSoundAndPausesItWhileTheWindowIsOutOfFocusOrTheAppAway) {
    // SDL's dummy output: it plays nowhere, but SDL opens and pauses it as any other.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World world;
    world.EmplaceServer<InputServer>(world);
    auto& audio = world.EmplaceServer<AudioServer>(world);
    OPEN_WINDOW_OR_SKIP(backend, world);
    // The environment belongs to the whole process, so the choice is withdrawn once the backend
    // has opened its output, before it can affect later tests.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(backend->Audio(), nullptr);
    // Opening the backend also hands its output to the world's audio server, so both must name the
    // same object.
    EXPECT_EQ(audio.Device(), backend->Audio());
    EXPECT_THAT(backend->Audio()->Describe(), ::testing::StartsWith("SDL dummy"));
    backend->RunFrames(1);
    EXPECT_FALSE(audio.IsPaused());

    SDL_Event lost = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(SDL_PushEvent(&lost), 1);
    backend->RunFrames(1);
    EXPECT_TRUE(audio.IsPausedFor(AudioPause::Focus));
    EXPECT_TRUE(backend->Audio()->IsPaused());
    SDL_Event away{};
    away.type = SDL_APP_WILLENTERBACKGROUND;
    ASSERT_EQ(SDL_PushEvent(&away), 1);
    // Queued after the background event and read in the same frame: the focus reason goes away
    // just as the background reason appears, so the output stays paused throughout.
    SDL_Event gained = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(SDL_PushEvent(&gained), 1);
    backend->RunFrames(1);
    EXPECT_FALSE(audio.IsPausedFor(AudioPause::Focus));
    EXPECT_TRUE(backend->Audio()->IsPaused()) << "still in the background";
    SDL_Event back{};
    back.type = SDL_APP_DIDENTERFOREGROUND;
    ASSERT_EQ(SDL_PushEvent(&back), 1);
    backend->RunFrames(1);
    EXPECT_FALSE(audio.IsPaused());
    EXPECT_FALSE(backend->Audio()->IsPaused());
    // A hidden window (minimised; a browser's page in a tab not shown) is in the background.
    SDL_Event hidden = WindowEvent(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_EQ(SDL_PushEvent(&hidden), 1);
    backend->RunFrames(1);
    // Hiding uses the same reason as the app going to the background, so the matching SHOWN event
    // must clear it.
    EXPECT_TRUE(audio.IsPausedFor(AudioPause::Background));
    SDL_Event shown = WindowEvent(SDL_WINDOWEVENT_SHOWN);
    ASSERT_EQ(SDL_PushEvent(&shown), 1);
    backend->RunFrames(1);
    EXPECT_FALSE(audio.IsPaused());
    // Destroyed early, while the world and its audio server still exist, to check that the server
    // is not left with a pointer to a closed output.
    backend.reset();
    EXPECT_EQ(audio.Device(), nullptr) << "the backend closes its output";
}

TEST(SdlBackend, LeavesTheSoundAloneWhenAskedTo) {
    World world;
    world.EmplaceServer<InputServer>(world);
    auto& audio = world.EmplaceServer<AudioServer>(world);
    SdlSettings settings = TestSettings();
    // The audio server is still registered, so the null device below results from this setting and
    // not from a missing server.
    settings.audio = false;
    OPEN_WINDOW_OR_SKIP(backend, world, settings);
    EXPECT_EQ(backend->Audio(), nullptr);
    EXPECT_EQ(audio.Device(), nullptr);
}

TEST(SdlBackend, WithoutACameraTheInterfaceIsDrawnOverTheEmptyColour) {
    World world;
    world.EmplaceServer<InputServer>(world);
    // No RenderServer and no Camera are created, so the background can come only from the empty
    // colour.
    world.EmplaceServer<UiServer>(world);
    SdlSettings settings = TestSettings();
    settings.renderer.emptyColor = {0.2f, 0.4f, 0.6f, 1.0f};
    OPEN_WINDOW_OR_SKIP(backend, world, settings);
    EXPECT_FALSE(backend->SaveScreenshot(ScratchPath("none.png"))) << "no frame drawn yet";

    // A 200 x 200 block at the screen centre, filled a quarter turn clockwise from the top:
    // only the top-right quarter is drawn.
    auto& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    auto& dial = world.CreateObject("Dial", &canvasObject.GetTransform());
    // Anchors and position keep their defaults, which centre the block: it reaches 100 pixels from
    // the screen centre on each side.
    dial.AddComponent<RectTransform>().SetSizeDelta({200.0f, 200.0f});
    auto& image = dial.AddComponent<Image>();
    image.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    image.SetType(ImageType::Filled);
    image.SetFillMethod(ImageFillMethod::Radial360);
    image.SetFillOrigin(2);
    // A quarter of the full circle is 90 degrees, which is exactly one quadrant.
    image.SetFillAmount(0.25f);
    backend->RunFrames(1);

    const FramePixels frame = backend->LastFrame();
    ASSERT_EQ(frame.width, backend->DrawableWidth());
    // Takes offsets from the screen centre with y pointing up, while the frame's rows run from the
    // top, three bytes to a pixel. In a 540 x 960 frame, at(50, 50) is x = 320, y = 530, so row
    // 960 - 1 - 530 = 429 and index (429 x 540 + 320) x 3 = 695940.
    auto at = [&](int dx, int dy) {
        const int x = frame.width / 2 + dx;
        const int y = frame.height / 2 + dy;
        const std::size_t index =
            (static_cast<std::size_t>(frame.height - 1 - y) * frame.width + x) * 3;
        return glm::ivec3(frame.rgb[index], frame.rgb[index + 1], frame.rgb[index + 2]);
    };
    // 0.2, 0.4, 0.6 of 255 rounds to 51, 102, 153.
    const glm::ivec3 empty(51, 102, 153);
    const glm::ivec3 red(255, 0, 0);
    // An offset of 50 lies in the middle of each quarter, well away from the fill's edges, so
    // exact colours can be expected.
    EXPECT_EQ(at(50, 50), red) << "top-right quarter";
    EXPECT_EQ(at(-50, 50), empty) << "top-left quarter";
    EXPECT_EQ(at(-50, -50), empty) << "bottom-left quarter";
    EXPECT_EQ(at(50, -50), empty) << "bottom-right quarter";
    // 150 is past the block's half width of 100.
    EXPECT_EQ(at(150, 0), empty) << "outside the image";
}

// Draws the same red box on two layers under a panel that covers the screen. Only the overlay mask
// decides whether one shows, which the second half proves by clearing the mask and drawing again.
TEST(SdlBackend, OverlayLayersAreDrawnOverTheInterfaceAndOnlyThere) {
    World world;
    world.EmplaceServer<InputServer>(world);
    auto& render = world.EmplaceServer<RenderServer>(world);
    world.EmplaceServer<UiServer>(world);
    OPEN_WINDOW_OR_SKIP(backend, world);

    auto& cameraObject = world.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    constexpr int kOverlayLayer = 6;
    // The mask has one bit for each layer, so layer 6 is 1 << 6 = 64.
    camera.SetOverlayMask(1u << kOverlayLayer);

    // Two red boxes, one on an ordinary layer (left) and one on the overlay layer (right), both
    // behind a grey panel that covers the whole screen.
    Material red("red");
    red.SetColor("_BaseColor", {0.9f, 0.1f, 0.1f, 1.0f});
    const auto material = render.Materials().Add(red);
    const Vector3 places[] = {{-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 2; ++i) {
        auto& box = world.CreateObject(i == 0 ? "Under" : "Over");
        // The box at places[0] stays outside the mask and the one at places[1] is in it; the
        // checks below rely on this order.
        box.SetLayer(i == 0 ? 0 : kOverlayLayer);
        box.GetTransform().SetPosition(places[i]);
        box.GetTransform().SetLocalScale(Vector3(1.5f));
        auto& renderer = box.AddComponent<MeshRenderer>();
        renderer.SetMesh(PrimitiveMesh::Box);
        renderer.SetSharedMaterial(material);
    }
    auto& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    // The image sits on the canvas object itself, so it fills the screen without any anchors being
    // set.
    canvasObject.AddComponent<Image>().SetColor({0.5f, 0.5f, 0.5f, 1.0f});

    backend->RunFrames(1);
    const FramePixels frame = backend->LastFrame();
    ASSERT_EQ(frame.width, backend->DrawableWidth());
    const Vector2 screen(static_cast<float>(frame.width), static_cast<float>(frame.height));
    // Projects a world point to the screen and reads its pixel, flipping y because the rows are
    // stored from the top.
    auto at = [&](Vector3 point) {
        const Vector2 p = camera.WorldToScreenPoint(point, screen);
        const std::size_t index = (static_cast<std::size_t>(frame.height - 1 - int(p.y)) *
                                       static_cast<std::size_t>(frame.width) +
                                   static_cast<std::size_t>(p.x)) *
                                  3;
        return glm::ivec3(frame.rgb[index], frame.rgb[index + 1], frame.rgb[index + 2]);
    };
    // 0.5 x 255 = 127.5, which rounds to 128.
    const glm::ivec3 grey(128, 128, 128);
    EXPECT_EQ(at(places[0]), grey) << "an ordinary layer stays under the interface";
    const glm::ivec3 over = at(places[1]);
    // The box is lit, so its exact colour is not known. A grey pixel has equal red and green and
    // would fail this comparison.
    EXPECT_GT(over.r, 2 * over.g) << "the overlay layer shows over the panel, rgb(" << over.r
                                  << ", " << over.g << ", " << over.b << ")";

    // Without the overlay mask both are under the panel.
    camera.SetOverlayMask(0u);
    backend->RunFrames(1);
    // Compares the whole frame, not two points: the panel is one flat grey, so each byte must be
    // 128. A box or a strip of sky showing through anywhere would fail it.
    EXPECT_EQ(backend->LastFrame().rgb, std::vector<std::uint8_t>(frame.rgb.size(), 128));
}

TEST(SdlBackend, TheDebugPanelDrawsTheGameSectionsOnlyWhileShown) {
    World world;
    world.EmplaceServer<InputServer>(world);
    OPEN_WINDOW_OR_SKIP(backend, world);
    DebugPanel* panel = backend->Panel();
    ASSERT_NE(panel, nullptr);
    int drawn = 0;
    // The section captures the counter by reference, so it must not run after the test's locals
    // are gone. The id is what removes it again.
    const int id = panel->AddSection("Game", [&] { ++drawn; });
    backend->RunFrames(2);
    EXPECT_EQ(drawn, 0) << "hidden by default";
    panel->SetVisible(true);
    backend->RunFrames(3);
    // Once for each of the three visible frames; the two hidden ones added nothing.
    EXPECT_EQ(drawn, 3);
    panel->RemoveSection(id);
    backend->RunFrames(1);
    // The panel is still visible here, so the unchanged count comes from removing the section.
    EXPECT_EQ(drawn, 3);
}

} // namespace
} // namespace pulley
