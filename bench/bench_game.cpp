// One simulated 1/60 s frame of a level in play: N crowd members (each with its companion
// sphere, so 2N bodies) packed behind the barrier and pushed toward it, the three lifts open,
// the pointer held on the centre lift so characters keep launching, flying and entering, and
// physics included. The level is built by the level host from a level template on the shipped
// lift, character, launcher and scenery templates, in a world with every server the game adds
// (headless: nothing is drawn). Set-up and the first seconds of play run before timing.
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/settings.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/input/scripted_input.h"
#include "engine/net/net_server.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_server.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/coordination/game_coordinator_constants.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/game_world.h"
#include "template/flow/template_graph.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#ifndef SKYQUEUE_SOURCE_DIR
#define SKYQUEUE_SOURCE_DIR "."
#endif

namespace {

using Talvo::PrototypeTemplate::Demo::DemoGraph;

constexpr double kFrameSeconds = 1.0 / 60.0;

std::filesystem::path ContentFolder() {
    const char* source = std::getenv("SKYQUEUE_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : SKYQUEUE_SOURCE_DIR) / "content";
}

/// A level of `count` characters: a wide, deep column behind the barrier on a ground long enough
/// for it, the three lifts with room for everyone (none falls), one step bringing all three in.
/// The long ground starts where the scenery's ends (z = -20): laid over it, it would give everyone
/// standing on both a second floor contact, which no level has.
std::string LevelJson(int count) {
    const float spread = std::max(3.0f, std::sqrt(static_cast<float>(count)) * 0.35f);
    const float depth = static_cast<float>(count) * 0.5f / spread;
    // The pen around the column, in the launcher's units: as wide as the spawn disc and a margin,
    // as long as the column.
    const float pen = spread + 1.5f;
    const float penLength = depth + 2.0f * spread + 6.0f;
    std::string lifts;
    const char* names[3] = {"Left", "Center", "Right"};
    for (int i = 0; i < 3; ++i) {
        lifts += fmt::format(
            R"({}{{"name": "{}", "template": "game/lift", "position": [{}, 0, 8], "overrides": [
                {{"path": ".", "set": [{{"type": "LiftManager", "_maxWeight": 100000,
                  "Side": "{}"}}]}},
                {{"path": "Cabin/Volume", "layer": {}}}, {{"path": "Closed", "layer": {}}}]}})",
            i == 0 ? "" : ", ", names[i], -4 + 4 * i, names[i], 14 + i, 14 + i);
    }
    return fmt::format(
        R"({{"root": {{"name": "BenchLevel", "components": [{{"type": "LevelManager",
        "_stepsData": [{{"LiftLeft": true, "LiftCenter": true, "LiftRight": true}}],
        "FloorLose": "Scenery/LiftFloor",
        "_lifts": [{{"Name": "Left", "LiftObject": "Lifts/Left"}},
                   {{"Name": "Center", "LiftObject": "Lifts/Center"}},
                   {{"Name": "Right", "LiftObject": "Lifts/Right"}}],
        "ValidateCount": 1, "CharacterCount": {0}, "_characterLauncher": "Launcher",
        "LevelCamera": "LevelCamera", "ScoreLimits": [0, 0.5, 0.85]}}],
      "children": [
        {{"name": "Physics", "template": "game/physics"}},
        {{"name": "LevelCamera", "position": [0, 10, -15.5], "rotation": [19, 0, 0],
          "components": [{{"type": "Camera", "_fieldOfView": 65}}]}},
        {{"name": "Scenery", "template": "game/scenery"}},
        {{"name": "LongGround", "layer": 9, "position": [0, -0.5, -420], "scale": [200, 1, 800],
          "components": [{{"type": "BoxCollider"}}]}},
        {{"name": "Lifts", "children": [{1}]}},
        {{"name": "Launcher", "template": "game/launcher", "position": [0, 0, -1],
          "overrides": [{{"path": ".", "set": [{{"type": "CharacterLauncher",
            "NumberToSpawnPerFrame": 100, "DiameterSpawn": {2}, "DistanceSpawn": {3}}}]}},
            {{"path": "Barrier", "set": [{{"type": "BoxCollider", "size": [{4}, 1.2, 0.3]}}]}},
            {{"path": "Barrier/PenL", "set": [{{"type": "BoxCollider",
              "center": [{5}, 0.6, {6}], "size": [0.3, 1.2, {7}]}}]}},
            {{"path": "Barrier/PenR", "set": [{{"type": "BoxCollider",
              "center": [{8}, 0.6, {6}], "size": [0.3, 1.2, {7}]}}]}}]}}]}}}})",
        count, lifts, spread, depth, 2.0f * pen, -pen, -penLength * 0.5f, penLength, pen);
}

constexpr const char* kScene = R"({"objects": [
  {"name": "Graphs", "components": [
    {"type": "MarketDistributionBehaviour"},
    {"type": "TemplateGraph", "_marketDistributionBehaviour": "Graphs"},
    {"type": "DemoGraph", "_demoFlowManager": "Managers", "_demoGameManager": "Managers",
     "_demoUIManager": "Interface", "_demoCameraManager": "Cameras",
     "_demoPoolManager": "Managers"}]},
  {"name": "Managers", "components": [{"type": "DemoFlowManager"},
    {"type": "DemoGameManager", "_levels": ["bench/level"],
     "_progressBarUI": "Interface/LevelWindow/Progress/Bar"},
    {"type": "DemoPoolManager", "_demoCubeTemplate": "flow/demo_cube",
     "_explosionFXTemplate": "flow/explosion_fx"}]},
  {"name": "Cameras", "template": "camera/cameras"},
  {"name": "Interface", "template": "interface/interface", "overrides": [{"path": ".",
    "components": [{"type": "DemoUIManager", "_currencyWindow": "Interface/CurrencyWindow",
      "_tutoWindow": "Interface/TutoWindow", "_levelWindow": "Interface/LevelWindow",
      "_winWindow": "Interface/WinWindow", "_loseWindow": "Interface/LoseWindow"}]}]}
]})";

/// The game's servers, registries and content, and a level of `count` characters in play.
class BenchGame {
public:
    explicit BenchGame(int count) {
        Talvo::PrototypeTemplate::RegisterGameTypes(_registry);
        _files.CreateDirectories("/data");
        _files.SyncDirectory("/");

        pulley::NetSettings net;
        net.reachable = false;
        Talvo::PrototypeTemplate::AddGameServers(
            world, _settings, net, pulley::PersistentDataFolder(_files, "/data"),
            Talvo::PrototypeTemplate::GameCoordinatorConstants{});
        auto& input = world.GetServer<pulley::InputServer>();
        input.State().SetScreen(1080, 1920, 440.0f);
        // The player holds the centre of the screen from the start.
        _script.At(0.0).PointerDown(pulley::ScriptPosition::Screen({0.5f, 0.4f}));
        input.SetPump([this](pulley::InputState& state) {
            _script.Feed(state, world.GetClock().UnscaledTimeAsDouble());
        });

        Talvo::PrototypeTemplate::LoadGameMaterials(world, pulley::DefaultFileSystem(),
                                                    ContentFolder());
        _library.LoadFolder(pulley::DefaultFileSystem(), ContentFolder());
        _library.AddSource(pulley::Template::Kind::Object, "bench/level", "bench/level.json",
                           LevelJson(count));
        _library.AddSource(pulley::Template::Kind::Scene, "bench", "bench.json", kScene);
        _library.CompileAll();
        pulley::BuildScene(world, _library.GetScene("bench"));
    }
    ~BenchGame() {
        Talvo::PrototypeTemplate::TemplateGraph::ResetForTests();
        DemoGraph::ResetForTests();
        LevelManager::ResetForTests();
    }

    void Frame() {
        _realtime += kFrameSeconds;
        world.Step(kFrameSeconds, _realtime);
    }
    LevelManager& Level() const {
        LevelManager* level = DemoGraph::DemoGameManager().CurrentLevel();
        if (level == nullptr) {
            throw std::logic_error("no level");
        }
        return *level;
    }

    pulley::World world;

private:
    pulley::MemoryFileSystem _files;
    pulley::Settings _settings = pulley::Settings::Empty();
    pulley::ComponentRegistry _registry;
    pulley::ContentLibrary _library{_registry};
    pulley::ScriptedInput _script;
    double _realtime = 0.0;
};

/// Milliseconds spent in each frame phase, summed: a callback registered after every other one
/// stamps the end of each phase.
class PhaseClock {
public:
    explicit PhaseClock(pulley::World& world) {
        for (int phase = 0; phase < pulley::kFramePhaseCount; ++phase) {
            world.AddPhaseCallback(static_cast<pulley::FramePhase>(phase), "bench", [this, phase] {
                const auto now = std::chrono::steady_clock::now();
                const auto from = phase == 0 ? _frameStart : _last;
                _milliseconds[static_cast<std::size_t>(phase)] +=
                    std::chrono::duration<double, std::milli>(now - from).count();
                _last = now;
            });
        }
    }
    void FrameStarts() { _frameStart = std::chrono::steady_clock::now(); }
    void Reset() { _milliseconds.fill(0.0); }
    double Milliseconds(pulley::FramePhase phase) const {
        return _milliseconds[static_cast<std::size_t>(phase)];
    }

private:
    std::chrono::steady_clock::time_point _frameStart;
    std::chrono::steady_clock::time_point _last;
    std::array<double, pulley::kFramePhaseCount> _milliseconds{};
};

void BM_LevelFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    pulley::ScopedLogCapture quiet;
    BenchGame game(count);
    game.Frame();
    // Spawn, settle against the barrier, bring the lifts in, then two seconds of launching.
    int frames = 0;
    while (!game.Level().Launcher().IsReadyToPlay() && frames++ < 2000) {
        game.Frame();
    }
    for (int i = 0; i < 5 * 60; ++i) {
        game.Frame();
    }
    PhaseClock phases(game.world);
    std::int64_t timed = 0;
    for (auto _ : state) {
        phases.FrameStarts();
        game.Frame();
        quiet.Clear();
        ++timed;
    }
    // Where a frame's time goes, in milliseconds per frame.
    for (const auto phase : {pulley::FramePhase::Start, pulley::FramePhase::Physics,
                             pulley::FramePhase::Update, pulley::FramePhase::Routines,
                             pulley::FramePhase::Animation, pulley::FramePhase::Removal}) {
        state.counters[std::string(pulley::FramePhaseName(phase))] =
            phases.Milliseconds(phase) / static_cast<double>(std::max<std::int64_t>(timed, 1));
    }
    const CharacterLauncher& launcher = game.Level().Launcher();
    // The simulation's work per character: flat across N when the set-up scales as it should.
    const pulley::PhysicsStatistics physics =
        game.world.GetServer<pulley::PhysicsServer>().Statistics();
    const double characters = std::max(1, launcher.SpawnedCount());
    state.counters["pairs/char"] = static_cast<double>(physics.overlappingPairs) / characters;
    state.counters["touching/char"] = static_cast<double>(physics.touchingPairs) / characters;
    state.counters["bodies"] = static_cast<double>(2 * launcher.SpawnedCount());
    state.counters["launched"] = static_cast<double>(launcher.launched);
    state.SetLabel(fmt::format("{} characters", launcher.SpawnedCount()));
}

/// Frames timed per run: 120 (two seconds of play), or SKYQUEUE_BENCH_FRAMES. Two runs of
/// different lengths under a simulator (cachegrind) give the cost of the frames between them.
benchmark::IterationCount TimedFrames() {
    constexpr benchmark::IterationCount kDefault = 120;
    const char* text = std::getenv("SKYQUEUE_BENCH_FRAMES");
    if (text == nullptr) {
        return kDefault;
    }
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || frames <= 0) {
        fmt::print(stderr, "SKYQUEUE_BENCH_FRAMES='{}' is not a positive count; timing {}\n", text,
                   kDefault);
        return kDefault;
    }
    return frames;
}

// Every N is timed over the same frames of play: left to pick its own count, the library runs a
// small crowd for longer, deeper into the level, where more of it is packed into the lifts
// (after 30 s, 300 characters hold almost three times as many pairs each).
BENCHMARK(BM_LevelFrame)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(TimedFrames())
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
