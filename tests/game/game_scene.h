// A running game for the gameplay's scenario tests: every server and the two service graphs of
// the first scene (through the flow's test world), the shipped lift, character, launcher and
// scenery templates, and level templates built for a test from a few fields. The level host
// builds the level as it would in the game, so a test sees the level's whole life: set-up, crowd,
// steps, the level flow's win or loss.
//
// Frames are 0.125 s by default (a binary fraction: waits of 0.5 s and 1 s end on exact frames).
#pragma once

#include "engine/core/log.h"
#include "engine/device/device_server.h"
#include "engine/device/haptics_device.h"
#include "game/character.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "tests/template/flow/flow_world.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game_testing {

/// Registers the lift game's component types that `registry` does not know yet.
void RegisterMissingGameTypes(pulley::ComponentRegistry& registry);

/// One lift of a test level (left, centre or right).
struct TestLift {
    bool enabled = true;
    float capacity = 10.0f;
    /// The authored Side; empty: the lift's position (Left, Center, Right).
    std::string side;
    /// Extra LiftManager fields, as JSON members ("\"_chanceGlass\": 1").
    std::string fields;
    /// Extra LiftData members of the level's record ("\"StartDelay\": true").
    std::string record;
    /// Bonus passengers (weight 1 each) already on board.
    int bonusPassengers = 0;
};

/// A level built on the shipped templates.
struct TestLevel {
    std::string name = "TestLevel";
    bool liftConfig = false;
    /// StepData objects as JSON ("{\"LiftCenter\": true}").
    std::vector<std::string> steps = {R"({"LiftCenter": true})"};
    std::array<TestLift, 3> lifts;
    int crowd = 10;
    int validateCount = 6;
    std::string scoreLimits = "[0, 0.5, 0.85]";
    /// Extra CharacterLauncher fields as JSON members.
    std::string launcherFields = R"("NumberToSpawnPerFrame": 4, "DistanceSpawn": 1)";
};

std::string TestLevelJson(const TestLevel& level);

class GameScene {
public:
    /// `audio`: where the sounds are read (default: the game's shipped sounds).
    explicit GameScene(double frameSeconds = 0.125,
                       std::optional<pulley::AudioServerDefinition> audio = std::nullopt);
    ~GameScene();

    /// Builds the first scene with these level templates (added with AddLevel or shipped ids)
    /// and runs its first frame: the graphs start, the level of the current number is built.
    void Start(const std::vector<std::string>& levelIds);
    /// Adds a test level template under `id` and starts the scene with it alone.
    LevelManager& StartWith(const TestLevel& level, const std::string& id = "test/level");
    void AddLevel(const std::string& id, const TestLevel& level);

    LevelManager& Level() const;
    LiftManager& Lift(int index) const;
    CharacterLauncher& Launcher() const;

    void Frame() { flow.Frame(); }
    void Frames(int count) { flow.Frames(count); }
    template <class F>
    bool FramesUntil(F&& done, int maxFrames) {
        return flow.FramesUntil(std::forward<F>(done), maxFrames);
    }
    /// Until the crowd is spawned and the launcher takes input.
    bool UntilReady(int maxFrames = 200);
    /// Until `lift`'s entrance is open.
    bool UntilOpen(LiftManager& lift, int maxFrames = 200);

    /// A crowd member taken out of the launcher's pool (so it counts as neither available nor
    /// flying once it is inside a lift).
    Character& TakeFromPool();
    /// Makes `count` crowd members enter `lift` as a contact with its entry volume does (they
    /// enter where they stand).
    void AddToLift(LiftManager& lift, int count);
    /// Events of this type the game coordinator has handed to its sender so far.
    int CoordinatorEvents(const std::string& type) const;
    /// Debug log lines equal to `text` so far.
    int LogCount(const std::string& text) const;

    /// Pointer events fed in the next frame (pixels, origin bottom-left).
    void PressAt(pulley::Vector2 pixels);
    void MoveTo(pulley::Vector2 pixels);
    void ReleaseAt(pulley::Vector2 pixels);
    /// The screen point that aims at a side in Triple mode (thirds), at mid height.
    pulley::Vector2 ThirdOf(int index) const;
    float ScreenWidth() const;

    /// Lines "Win" / "Lose" the level flow wrote so far.
    int WinCount() const;
    int LoseCount() const;
    std::size_t Pulses(pulley::HapticPulseKind kind) const;
    pulley::HapticsRecorder& Haptics() const;
    pulley::AudioServer& Audio() const;
    /// Kept records of the sound `name`.
    std::size_t Sounds(std::string_view name) const;
    double Now() const { return flow.world.GetClock().TimeAsDouble(); }

    pulley::ScopedLogCapture log;
    Talvo::PrototypeTemplate::testing::FlowWorld flow;
};

} // namespace game_testing
