/*
 * Turns short descriptions of a level into scene JSON, starts the game on them, and gives tests
 * handles to drive and inspect it. The constructor registers the game's component types and loads
 * the content the levels refer to. After that AddLevel stores a level's text and Start builds the
 * host scene and runs one frame. Level, Lift and Launcher look things up in the running level, so
 * they need Start to have succeeded. Pointer input is scheduled for the coming frame, and results
 * are read back from logs, events and recorders.
 */
#include "tests/game/game_scene.h"

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "event-kit/event.h"
#include "event-kit/event_sender.h"
#include "game/lift_load_label.h"
#include "game/rope_view.h"
#include "game/screen_anchor.h"
#include "game/world_anchor.h"
#include "template/coordination/game_coordinator_impl.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/template_graph.h"

#include <fmt/format.h>

#include <stdexcept>

namespace game_testing {

namespace {

// A type that is already registered under the name is left as it is, so calling this again for the
// same registry changes nothing.
template <class T>
void RegisterIfMissing(pulley::ComponentRegistry& registry, const char* name) {
    if (registry.Find(name) == nullptr) {
        registry.Register<T>(name);
    }
}

// These three tables share one index, 0 to 2. The names also serve as object names under Lifts, so
// the paths in level records, bonus meshes and GameScene::Lift depend on them.
const char* const kSideNames[3] = {"Left", "Center", "Right"};
const float kLiftX[3] = {-4.0f, 0.0f, 4.0f};
// The layers of the left, centre and right lanes, the same numbers a launch in triple mode puts a
// figure on.
const int kLanes[3] = {14, 15, 16};

// Returns one lift as a copy of the game/lift template with overrides. The fields in TestLift are
// pasted in as raw JSON, so they must be valid members without a leading or trailing comma.
std::string LiftCopyJson(int index, const TestLift& lift) {
    const std::string side = kSideNames[index];
    std::string bonusChildren;
    std::string bonusPaths;
    for (int i = 0; i < lift.bonusPassengers; ++i) {
        const std::string name = "Passenger" + std::to_string(i);
        // Passengers stand 0.9 apart starting at x = -0.9, so three of them are at -0.9, 0 and
        // 0.9. They are for show: the body is kinematic, and the sphere is both unlinked and
        // inactive.
        bonusChildren += fmt::format(
            R"({}{{"name": "{}", "template": "game/character", "layer": 8,
              "position": [{}, 0.05, 0.85], "overrides": [
                {{"path": ".", "set": [{{"type": "Character", "displayCharacter": true,
                  "SpherePhysics": null}}, {{"type": "Rigidbody", "isKinematic": true}}]}},
                {{"path": "Sphere", "active": false}}]}})",
            i == 0 ? "" : ", ", name, -0.9f + 0.9f * static_cast<float>(i));
        bonusPaths += fmt::format(R"({}"Lifts/{}/Cabin/Bonus/{}")", i == 0 ? "" : ", ", side, name);
    }
    // A test can give a lift another side than its place suggests. Name, position and layer still
    // follow the index, so just the Side field changes.
    std::string fields = fmt::format(R"("type": "LiftManager", "_maxWeight": {}, "Side": "{}")",
                                     lift.capacity, lift.side.empty() ? side : lift.side);
    if (!lift.fields.empty()) {
        fields += ", " + lift.fields;
    }
    if (!bonusPaths.empty()) {
        fields += ", \"_bonusMeshes\": [" + bonusPaths + "]";
    }
    // In a format string a doubled brace stands for one brace, so the triple braces here print an
    // object around the inserted fields.
    std::string overrides = fmt::format(
        R"({{"path": ".", "set": [{{{}}}]}}, {{"path": "Cabin/Volume", "layer": {}}},
           {{"path": "Closed", "layer": {}}})",
        fields, kLanes[index], kLanes[index]);
    // Left out without passengers, so that the template's own Bonus object is not touched.
    if (!bonusChildren.empty()) {
        overrides += R"(, {"path": "Cabin/Bonus", "children": [)" + bonusChildren + "]}";
    }
    return fmt::format(
        R"({{"name": "{}", "template": "game/lift", "position": [{}, 0, 8], "overrides": [{}]}})",
        side, kLiftX[index], overrides);
}

} // namespace

void RegisterMissingGameTypes(pulley::ComponentRegistry& registry) {
    RegisterIfMissing<LevelManager>(registry, "LevelManager");
    RegisterIfMissing<LiftManager>(registry, "LiftManager");
    RegisterIfMissing<CharacterLauncher>(registry, "CharacterLauncher");
    RegisterIfMissing<Character>(registry, "Character");
    RegisterIfMissing<ScreenAnchor>(registry, "ScreenAnchor");
    RegisterIfMissing<RopeView>(registry, "RopeView");
    RegisterIfMissing<LiftLoadLabel>(registry, "LiftLoadLabel");
    RegisterIfMissing<WorldAnchor>(registry, "WorldAnchor");
}

// Builds the whole level as text. Objects refer to each other by path, such as Launcher or
// Lifts/Left, so a renamed child has to be renamed in the fields that point at it as well.
std::string TestLevelJson(const TestLevel& level) {
    std::string steps;
    for (const std::string& step : level.steps) {
        steps += (steps.empty() ? "" : ", ") + step;
    }
    std::string records;
    std::string lifts;
    for (int i = 0; i < 3; ++i) {
        const TestLift& lift = level.lifts[static_cast<std::size_t>(i)];
        // A disabled lift still gets its copy in the scene below; being disabled is stated in its
        // record alone.
        records += fmt::format(R"({}{{"Name": "{}", "Enabled": {}, "LiftObject": "Lifts/{}"{}}})",
                               i == 0 ? "" : ", ", kSideNames[i], lift.enabled ? "true" : "false",
                               kSideNames[i], lift.record.empty() ? "" : ", " + lift.record);
        lifts += (i == 0 ? "" : ", ") + LiftCopyJson(i, lift);
    }
    // The arguments fill the placeholders strictly in order, from the name to the launcher fields,
    // so a new field needs its argument at the same place in the list.
    return fmt::format(R"({{"root": {{"name": "{}", "components": [{{"type": "LevelManager",
        "_useLiftConfig": {}, "_stepsData": [{}], "FloorLose": "Scenery/LiftFloor",
        "_lifts": [{}], "ValidateCount": {}, "CharacterCount": {},
        "_characterLauncher": "Launcher", "LevelCamera": "LevelCamera", "ScoreLimits": {}}}],
      "children": [
        {{"name": "Physics", "template": "game/physics"}},
        {{"name": "LevelCamera", "template": "game/level_camera"}},
        {{"name": "Scenery", "template": "game/scenery"}},
        {{"name": "Lifts", "children": [{}]}},
        {{"name": "Launcher", "template": "game/launcher", "position": [0, 0, -1],
          "overrides": [{{"path": ".", "set": [{{"type": "CharacterLauncher"{}}}]}}]}}]}}}})",
                       level.name, level.liftConfig ? "true" : "false", steps, records,
                       level.validateCount, level.crowd, level.scoreLimits, lifts,
                       level.launcherFields.empty() ? "" : ", " + level.launcherFields);
}

// Without a given audio definition the sounds are read from the source content folder. The types
// are registered before the content is added, so that they are known by the time a level is built.
GameScene::GameScene(double frameSeconds, std::optional<pulley::AudioServerDefinition> audio)
    : flow(frameSeconds,
           audio ? std::move(*audio)
                 : Talvo::PrototypeTemplate::GameSoundsIn(pulley::DefaultFileSystem(),
                                                          pulley::testing::SourceContentFolder())) {
    RegisterMissingGameTypes(flow.registry);
    flow.AddContent("camera");
    flow.AddContent("interface");
    flow.AddContent("flow");
    flow.AddContent("game");
    flow.AddMaterials("demo_cube");
    flow.AddMaterials("game");
}

GameScene::~GameScene() = default;

// Stores the text under the id; nothing is built until Start names that id.
void GameScene::AddLevel(const std::string& id, const TestLevel& level) {
    flow.Add(id, TestLevelJson(level));
}

void GameScene::Start(const std::vector<std::string>& levelIds) {
    flow.AddScene("first", Talvo::PrototypeTemplate::testing::FlowSceneJson({levelIds}));
    flow.BuildScene("first");
    // The host creates its level during this frame, so the check has to come after it. Throwing
    // here reports a broken setup at its source and not at a later lookup.
    flow.Frame();
    if (Talvo::PrototypeTemplate::Demo::DemoGraph::DemoGameManager().CurrentLevel() == nullptr) {
        throw std::logic_error("the level host built no level");
    }
}

LevelManager& GameScene::StartWith(const TestLevel& level, const std::string& id) {
    AddLevel(id, level);
    Start({id});
    return Level();
}

// Asks for the current level on each call and keeps no pointer, so after a change of level the new
// one is returned.
LevelManager& GameScene::Level() const {
    LevelManager* level =
        Talvo::PrototypeTemplate::Demo::DemoGraph::DemoGameManager().CurrentLevel();
    if (level == nullptr) {
        throw std::logic_error("no level");
    }
    return *level;
}

// The index must be 0, 1 or 2, for left, centre and right; it is not checked before the name table
// is read.
LiftManager& GameScene::Lift(int index) const {
    const std::string path = std::string("Lifts/") + kSideNames[index];
    pulley::Transform* lift = Level().GetTransform().Find(path);
    if (lift == nullptr || lift->GetGameObject().GetComponent<LiftManager>() == nullptr) {
        throw std::logic_error("no lift at " + path);
    }
    return *lift->GetGameObject().GetComponent<LiftManager>();
}

CharacterLauncher& GameScene::Launcher() const {
    return Level().Launcher();
}

// The result is passed on so that a test can assert it and stop when the frames run out.
bool GameScene::UntilReady(int maxFrames) {
    return FramesUntil([this] { return Launcher().IsReadyToPlay(); }, maxFrames);
}

bool GameScene::UntilOpen(LiftManager& lift, int maxFrames) {
    return FramesUntil([&lift] { return lift.IsOpen(); }, maxFrames);
}

// Schedules the press half a frame ahead, so it falls inside the next frame and not on its edge.
// With frames of 0.125 s and the clock at 2.0 it is due at 2.0625. Nothing happens until a frame
// is run. The unscaled clock is used, so a changed time scale does not shift the input.
void GameScene::PressAt(pulley::Vector2 pixels) {
    flow.script.At(flow.world.GetClock().UnscaledTimeAsDouble() + flow.frameSeconds * 0.5)
        .PointerDown(pixels);
}

// Timed like PressAt, so a move meant to come later than a press needs a frame between the two
// calls.
void GameScene::MoveTo(pulley::Vector2 pixels) {
    flow.script.At(flow.world.GetClock().UnscaledTimeAsDouble() + flow.frameSeconds * 0.5)
        .PointerMove(pixels);
}

void GameScene::ReleaseAt(pulley::Vector2 pixels) {
    flow.script.At(flow.world.GetClock().UnscaledTimeAsDouble() + flow.frameSeconds * 0.5)
        .PointerUp(pixels);
}

float GameScene::ScreenWidth() const {
    // The const_cast is there because input() is reached through a non-const flow; the width is
    // merely read.
    return static_cast<float>(const_cast<GameScene*>(this)->flow.input().ScreenWidth());
}

// The middle of one third of the screen: at a width of 1080, x is 180, 540 or 900 for index 0, 1
// or 2.
pulley::Vector2 GameScene::ThirdOf(int index) const {
    return {ScreenWidth() * (static_cast<float>(index) + 0.5f) / 3.0f, 900.0f};
}

// Takes the first figure and removes it from the pool, so that the launcher does not hand out the
// same one. The reference stays usable because removal affects the pool's list and not the figure.
Character& GameScene::TakeFromPool() {
    const std::vector<Character*> pool = Launcher().Pool();
    if (pool.empty()) {
        throw std::logic_error("the pool is empty");
    }
    Character& character = *pool.front();
    Launcher().RemoveCharacter(character);
    return character;
}

// Fills a lift without launches or flights. The side is set to the lift's own first, because entry
// depends on it. If the pool holds fewer than count figures, TakeFromPool throws after the earlier
// ones have already entered.
void GameScene::AddToLift(LiftManager& lift, int count) {
    pulley::Transform* volume = lift.GetTransform().Find("Cabin/Volume");
    if (volume == nullptr) {
        throw std::logic_error("the lift has no entry volume");
    }
    pulley::Collider& collider = *volume->GetGameObject().GetComponent<pulley::Collider>();
    for (int i = 0; i < count; ++i) {
        Character& character = TakeFromPool();
        character.Side = lift.Side;
        pulley::ComponentHooks::TriggerEnter(character, collider);
    }
}

int GameScene::CoordinatorEvents(const std::string& type) const {
    // Casting to a reference throws std::bad_cast if another coordinator is installed, so a wrong
    // setup cannot pass as a count of zero.
    const auto& coordinator = dynamic_cast<Talvo::PrototypeTemplate::GameCoordinatorImpl&>(
        Talvo::PrototypeTemplate::TemplateGraph::GameCoordinator());
    int count = 0;
    for (const auto& event : coordinator.EventSender()->PersistedEvents()) {
        // The result of Find is used unchecked, so the persisted events must all have an
        // event_type field.
        count += event.Find("event_type")->AsString() == type ? 1 : 0;
    }
    return count;
}

// Counts Debug lines whose whole text matches; a line that merely contains the text, or has
// another level, is not counted.
int GameScene::LogCount(const std::string& text) const {
    int count = 0;
    for (const pulley::LogLine& line : log.Lines()) {
        count += line.level == pulley::LogLevel::Debug && line.text == text ? 1 : 0;
    }
    return count;
}

// Relies on the game logging exactly this word at Debug level, so a changed message would make the
// count drop to zero.
int GameScene::WinCount() const {
    return LogCount("Win");
}

int GameScene::LoseCount() const {
    return LogCount("Lose");
}

pulley::HapticsRecorder& GameScene::Haptics() const {
    return flow.world.GetServer<pulley::DeviceServer>().Haptics();
}

pulley::AudioServer& GameScene::Audio() const {
    return flow.world.GetServer<pulley::AudioServer>();
}

std::size_t GameScene::Sounds(std::string_view name) const {
    return Audio().Recorder().Count(name);
}

std::size_t GameScene::Pulses(pulley::HapticPulseKind kind) const {
    return Haptics().PulseCount(kind);
}

} // namespace game_testing
