/*
 * Steps a World through a HeadlessBackend in fixed time steps and checks the clocks, scripted
 * input and run limits. The tests register an InputServer on the world before constructing the
 * backend, run frames, then read the clock or a PressWatcher. The watcher polls input from Update,
 * so it records the due frame only if the event was fed before behaviours ran.
 */
#include "engine/core/object.h"
#include "engine/platform/headless/headless_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace pulley {
namespace {

/// Records the frames in which the primary button went down, as game code would see it.
class PressWatcher : public Behaviour {
public:
    std::vector<std::int64_t> pressFrames;
    std::vector<Vector2> positions;

protected:
    void Update() override {
        const InputState& input = GetWorld().GetServer<InputServer>().State();
        if (input.GetMouseButtonDown(0)) {
            pressFrames.push_back(GetClock().FrameCount());
            positions.push_back(input.MousePosition());
        }
    }
};

TEST(HeadlessBackend, FixedStepsAdvanceEveryClockByTheDelta) {
    World world;
    world.EmplaceServer<InputServer>(world);
    HeadlessSettings settings;
    settings.fixedDeltaSeconds = 0.05;
    HeadlessBackend backend(world, settings);
    // Slows only scaled time: 20 x 0.05 = 1.0 s unscaled, times 0.5 = 0.5 s scaled.
    world.GetClock().SetTimeScale(0.5f);
    backend.RunFrames(20);
    EXPECT_NEAR(world.GetClock().UnscaledTimeAsDouble(), 1.0, 1e-9);
    EXPECT_NEAR(world.GetClock().RealtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(world.GetClock().TimeAsDouble(), 0.5, 1e-9);
    EXPECT_EQ(backend.FrameMilliseconds().size(), 20u);
}

TEST(HeadlessBackend, FeedsScriptedInputInTheInputPhaseOfTheDueFrame) {
    // 0.1 s frames: frame n runs at unscaled time n * 0.1, so an event at 0.25 s is fed in
    // frame 3 and one at 0.5 s in frame 5.
    World world;
    world.EmplaceServer<InputServer>(world);
    HeadlessSettings settings;
    settings.fixedDeltaSeconds = 0.1;
    HeadlessBackend backend(world, settings);
    auto& watcher = world.CreateObject("Watcher").AddComponent<PressWatcher>();
    ScriptedInput script;
    script.At(0.25).PointerDown(ScriptPosition::Screen({0.5f, 0.25f}));
    // Releases the button so that the event at 0.5 s counts as a second press.
    script.At(0.3).PointerUp(ScriptPosition::Screen({0.5f, 0.25f}));
    script.At(0.5).PointerDown(Vector2(10.0f, 20.0f));
    backend.SetScript(std::move(script));
    backend.RunFrames(6);
    EXPECT_THAT(watcher.pressFrames, ::testing::ElementsAre(3, 5));
    ASSERT_EQ(watcher.positions.size(), 2u);
    // 0.5 x 1080 = 540 and 0.25 x 1920 = 480.
    EXPECT_EQ(watcher.positions[0], Vector2(540.0f, 480.0f)) << "fractions of 1080 x 1920";
    EXPECT_EQ(watcher.positions[1], Vector2(10.0f, 20.0f));
}

TEST(HeadlessBackend, RunUntilStopsAtTheConditionOrTheFrameLimit) {
    World world;
    world.EmplaceServer<InputServer>(world);
    HeadlessBackend backend(world);
    // The first frame is number 1, so frame 7 means seven frames run.
    EXPECT_EQ(backend.RunUntil([&] { return world.GetClock().FrameCount() >= 7; }, 100), 7);
    // Counts this call's own frames, not the 12 run in total.
    EXPECT_EQ(backend.RunUntil([] { return false; }, 5), 5);
}

} // namespace
} // namespace pulley
