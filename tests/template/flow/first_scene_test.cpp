// The first scene as the game ships it (content/scenes/first.json with all of content/): on its
// first frame the whole system starts and the first level is built with the menu open.
#include "engine/core/file_system.h"
#include "engine/core/log.h"
#include "engine/render/render_server.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/level_manager.h"
#include "template/coordination/game_coordinator.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/flow/template_graph.h"
#include "template/ui/currency_window.h"
#include "template/ui/level_window.h"
#include "template/ui/tuto_window.h"
#include "tests/template/flow/flow_world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate::Demo {
namespace {

using testing::FlowWorld;
using Status = WindowVisibilityStatus;

// The object of a template that holds the named field, wherever it is nested.
const nlohmann::json* FindFields(const nlohmann::json& node, const std::string& field) {
    // A node is tested before its children, so the outermost object holding the field wins.
    if (node.is_object() && node.contains(field)) {
        return &node;
    }
    // Only objects and arrays have children to search; a plain value ends this branch of the
    // recursion.
    if (node.is_structured()) {
        for (const auto& child : node) {
            // The search goes depth first and stops at the first match. The pointer leads into the
            // caller's document, which must therefore outlive it.
            if (const nlohmann::json* found = FindFields(child, field)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Builds the shipped scene with its materials but leaves the first frame to the tests, because one
// of them checks the state before it.
class FirstScene : public ::testing::Test {
protected:
    void SetUp() override {
        pulley::FileSystem& files = pulley::DefaultFileSystem();
        scene.library.LoadFolder(files, testing::SourceContentFolder());
        auto& materials = scene.world.GetServer<pulley::RenderServer>().Materials();
        for (const auto& path : files.List(testing::SourceContentFolder() / "materials")) {
            materials.LoadFile(files, path);
        }
        pulley::BuildScene(scene.world, scene.library.GetScene("first"));
    }
    // Marks are numbered from 1 to 3, and each is a slider of its own on the bar.
    pulley::Slider& Mark(int index) {
        return FlowWorld::Get<pulley::Slider>(
            scene.Root("Interface"), "LevelWindow/Progress/Bar/Mark" + std::to_string(index));
    }

    FlowWorld scene{1.0 / 30.0};
};

TEST_F(FirstScene, TheGraphsRegisterWhenTheSceneIsBuiltAndSetTheFrameRate) {
    EXPECT_TRUE(TemplateGraph::IsRegistered());
    EXPECT_TRUE(DemoGraph::IsRegistered());
    // Registering and initialising are separate steps: building the scene does the first, and the
    // second waits for a frame.
    EXPECT_FALSE(TemplateGraph::IsInitDone()) << "nothing is built before the first frame";
    EXPECT_EQ(scene.world.GetClock().TargetFrameRate(), 60);
    EXPECT_TRUE(scene.Root("Graphs").SurvivesSceneLoad());
}

TEST_F(FirstScene, TheFirstFrameStartsTheGameOnLevel1WithTheMenuOpen) {
    scene.Frame();
    ASSERT_TRUE(DemoGraph::DemoFlowManager().IsStarted());
    EXPECT_EQ(TemplateGraph::GameCoordinator().GetStatus(),
              GameCoordinatorInitializationStatus::Ready);
    const LevelManager* level = DemoGraph::DemoGameManager().CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(DemoGraph::DemoGameManager().Levels().size(), 12u);
    EXPECT_EQ(DemoGraph::DemoGameManager().Levels().front()->Id(), "levels/level01");
    // The level built is level 1 as authored, not a default-made one.
    const nlohmann::json authored = nlohmann::json::parse(pulley::DefaultFileSystem().ReadFile(
        testing::SourceContentFolder() / "templates/levels/level01.json"));
    // ValidateCount serves as the key that finds the level's fields; the other values are then
    // read from the same object.
    const nlohmann::json* fields = FindFields(authored, "ValidateCount");
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(level->CharacterCount, fields->at("CharacterCount").get<int>());
    EXPECT_EQ(level->ValidateCount, fields->at("ValidateCount").get<int>());
    const auto limits = fields->at("ScoreLimits").get<std::vector<float>>();
    // Must stop the test on a mismatch, since the loop over the stars indexes limits up to 2.
    ASSERT_EQ(limits.size(), 3u);

    DemoUIManager& ui = DemoGraph::DemoUIManager();
    // After a single frame the currency and level windows are still on their way in, while the
    // tutorial window already counts as opened.
    EXPECT_EQ(ui.GetCurrencyWindow().VisibilityStatus(), Status::Opening);
    EXPECT_EQ(ui.GetTutoWindow().VisibilityStatus(), Status::Opened);
    EXPECT_EQ(ui.GetLevelWindow().VisibilityStatus(), Status::Opening);
    pulley::GameObject& progress = FlowWorld::Find(scene.Root("Interface"), "LevelWindow/Progress");
    EXPECT_EQ(FlowWorld::Get<pulley::Label>(progress, "Current/Text").Text(), "1");
    EXPECT_EQ(FlowWorld::Get<pulley::Label>(progress, "Next/Text").Text(), "2");
    // Each star's mark stands where its limit falls among the characters beyond those needed.
    const float crowd = fields->at("CharacterCount").get<float>();
    const float needed = fields->at("ValidateCount").get<float>();
    EXPECT_FLOAT_EQ(Mark(1).MaxValue(), crowd);
    for (int star = 1; star <= 3; ++star) {
        // The limit is a share of the characters beyond the needed ones, so it is scaled by that
        // surplus and added to the needed count. With 30 characters, 20 needed and a limit of 0.5,
        // the mark stands at 20 + 0.5 * 10 = 25.
        EXPECT_FLOAT_EQ(Mark(star).Value(), needed + limits[star - 1] * (crowd - needed))
            << "star " << star;
    }
}

TEST_F(FirstScene, ASceneLoadedLaterWithItsOwnGraphsKeepsTheFirstOnes) {
    scene.Frame();
    // Only the address is kept, to tell later whether the registered graph is still the same
    // object.
    const TemplateGraph* graph = &TemplateGraph::Get();
    const pulley::Template& first = scene.library.GetScene("first");
    // This only requests the load; the scene is built during the frames below. The lambda holds a
    // reference to the template, which lives in the fixture's library and so is still there by
    // then.
    scene.world.RequestSceneLoad(
        "again", [&first](pulley::World& world) { pulley::BuildScene(world, first); });
    // Has to exist before the frames run, or the error logged during them would be missed.
    pulley::ScopedLogCapture logs;
    scene.Frames(2);
    EXPECT_EQ(&TemplateGraph::Get(), graph) << "the copy removed itself";
    EXPECT_TRUE(logs.Contains(pulley::LogLevel::Error, "TemplateGraph already Init"))
        << "the new scene's level flow cannot start the system a second time";
    // CountNamed leaves out objects queued for removal, so a copy that has removed itself does not
    // count even if it is not gone yet.
    EXPECT_EQ(scene.CountNamed("Graphs"), 1u);
}

} // namespace
} // namespace Talvo::PrototypeTemplate::Demo
