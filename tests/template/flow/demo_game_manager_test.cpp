/*
 * The game manager is tested without the level flow: Build prepares the scene, the graphs and the
 * manager, and each test sets the level counter and calls Reset itself. Reset turns the counter
 * into a template by modulo, spawns that level and sends off the one before it. In the other
 * direction, completion reports arrive through a static event on LevelManager and end up as
 * progression in the level counter.
 */
#include "engine/ui/slider.h"
#include "game/level_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/template_graph.h"
#include "template/progress/level.h"
#include "tests/template/flow/flow_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate::Demo {
namespace {

using ::testing::ElementsAre;
using testing::FlowSceneSpec;
using testing::FlowWorld;

/// The first scene without the level flow: the test runs the start-up steps it needs itself.
class DemoGameManagerTest : public ::testing::Test {
protected:
    // Takes the level list as a parameter so that tests can vary its length, down to none. All
    // three templates are registered either way; only the listed ones can be spawned.
    void Build(std::vector<std::string> levels) {
        scene.AddContent("camera");
        scene.AddContent("interface");
        scene.AddContent("flow");
        scene.AddMaterials("demo_cube");
        scene.Add("levels/a", testing::InertLevelJson("LevelA", 30, 10, "[0, 0.5, 0.9]"));
        scene.Add("levels/b", testing::InertLevelJson("LevelB", 20, 12));
        scene.Add("levels/c", testing::InertLevelJson("LevelC", 40, 25));
        scene.AddScene("first", testing::FlowSceneJson(FlowSceneSpec{std::move(levels), false}));
        scene.BuildScene("first");
        TemplateGraph::Init();
        DemoGraph::Init();
        // Subscribes the manager to the static completion event but spawns nothing; the first
        // level comes with the first Reset.
        manager().Init();
    }
    static DemoGameManager& manager() { return DemoGraph::DemoGameManager(); }
    std::vector<std::string> LiveLevels() const {
        std::vector<std::string> names;
        for (pulley::GameObject* object : scene.world.RootObjects()) {
            if (object->GetComponent<LevelManager>() != nullptr && !object->IsRemovalQueued()) {
                names.push_back(object->Name());
            }
        }
        return names;
    }
    pulley::Slider& Mark(int index) {
        return FlowWorld::Get<pulley::Slider>(
            scene.Root("Interface"), "LevelWindow/Progress/Bar/Mark" + std::to_string(index));
    }

    FlowWorld scene;
};

TEST_F(DemoGameManagerTest, LevelNumbersCycleThroughTheTemplates) {
    Build({"levels/a", "levels/b", "levels/c"});
    std::vector<std::string> spawned;
    for (int level = 0; level < 5; ++level) {
        // The counter must be set before Reset, which reads it to choose the template.
        DemoGraph::Level().SetLevel(level);
        manager().Reset();
        spawned.push_back(manager().CurrentLevel()->GetGameObject().Name());
        // Gives the level replaced by this Reset a frame to be removed before the next turn. The
        // name was read before it, straight from the new level.
        scene.Frame();
    }
    EXPECT_THAT(spawned, ElementsAre("LevelA", "LevelB", "LevelC", "LevelA", "LevelB"));
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelB")) << "each Reset sent the previous level off";
    EXPECT_EQ(manager().TemplateIndexFor(10), 1u) << "10 modulo 3";
    // A negative level is handled differently by the two lookups: the index throws, while the id
    // lookup returns without throwing.
    EXPECT_THROW(manager().TemplateIndexFor(-1), std::invalid_argument);
    EXPECT_EQ(manager().TemplateIdFor(10), "levels/b");
    EXPECT_EQ(manager().TemplateIdFor(-1), "");
}

TEST_F(DemoGameManagerTest, TheStarMarksCountDeliveredCharactersOnABarAsLongAsTheCrowd) {
    Build({"levels/a"});
    manager().Reset();
    // Crowd 30, 10 needed, limits 0, 0.5, 0.9: marks 0 x 20 + 10, 0.5 x 20 + 10, 0.9 x 20 + 10.
    EXPECT_FLOAT_EQ(Mark(1).MaxValue(), 30.0f);
    EXPECT_FLOAT_EQ(Mark(1).Value(), 10.0f);
    EXPECT_FLOAT_EQ(Mark(2).Value(), 20.0f);
    EXPECT_FLOAT_EQ(Mark(3).Value(), 28.0f);
}

TEST_F(DemoGameManagerTest, ACompletionReportBecomesTheCountersProgressionCappedAt1) {
    Build({"levels/a"});
    manager().Reset();
    std::vector<std::pair<float, float>> seen;
    // The callback refers to the local list, so it may run only while this test does.
    DemoGraph::Level().SubscribeOnProgressionChanged(
        [&](float progression, float absolute) { seen.emplace_back(progression, absolute); });
    // The event is raised directly, in place of a level. The three numbers are delivered, needed
    // and crowd; the progression divides by the crowd, so 12 gives 0.4 and not 12 / 10.
    LevelManager::OnCharactersValidated.Invoke(12.0f, 10.0f, 30.0f);
    LevelManager::OnCharactersValidated.Invoke(35.0f, 10.0f, 30.0f);
    // 12 / 30 = 0.4; 35 / 30 is more than the whole bar: 1, with 35 passed on as it is.
    EXPECT_THAT(seen, ElementsAre(std::pair(0.4f, 12.0f), std::pair(1.0f, 35.0f)));
    EXPECT_EQ(DemoGraph::Level().Progression(), 1.0f);
}

TEST_F(DemoGameManagerTest, TheFirstResetOnlySpawns) {
    Build({"levels/a", "levels/b"});
    EXPECT_EQ(manager().CurrentLevel(), nullptr);
    manager().Reset();
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelA"));
}

TEST_F(DemoGameManagerTest, AnEmptyListBuildsNoLevel) {
    Build({});
    // With no templates there is nothing to take a modulo of, so Reset throws before any level
    // object is made.
    EXPECT_THROW(manager().Reset(), std::out_of_range);
    EXPECT_TRUE(LiveLevels().empty());
}

TEST_F(DemoGameManagerTest, ASecondInitIsRefusedAndRemovalUnsubscribes) {
    Build({"levels/a"});
    EXPECT_THROW(manager().Init(), std::logic_error);
    // Still 1 after the refused Init, so the failed call did not add a second subscription that
    // would handle reports twice.
    EXPECT_EQ(LevelManager::OnCharactersValidated.SubscriberCount(), 1u);
    scene.world.Destroy(scene.Root("Managers"));
    // Destroy alone is not enough: the frame carries out the removal, and with it the manager
    // gives up its subscription.
    scene.Frame();
    EXPECT_EQ(LevelManager::OnCharactersValidated.SubscriberCount(), 0u)
        << "the static event must not call a freed manager";
}

} // namespace
} // namespace Talvo::PrototypeTemplate::Demo
