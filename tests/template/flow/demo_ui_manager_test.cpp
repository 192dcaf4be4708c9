/*
 * Follows the window states that DemoUIManager sets as its calls are made in game order: Init,
 * OpenMenu, GameStarted, then an end window. The fixture builds a first scene and initialises both
 * graphs but leaves DemoUIManager::Init to each test. Statuses are read either straight after a
 * call, while a transition may still be running, or from a log filled while frames are stepped.
 */
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/flow/template_graph.h"
#include "template/progress/level.h"
#include "template/ui/currency_window.h"
#include "template/ui/level_window.h"
#include "template/ui/lose_window.h"
#include "template/ui/tuto_window.h"
#include "template/ui/win_window.h"
#include "tests/template/flow/flow_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

namespace Talvo::PrototypeTemplate::Demo {
namespace {

using ::testing::ElementsAre;
using testing::FlowSceneSpec;
using testing::FlowWorld;
using Status = WindowVisibilityStatus;

class DemoUIManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.AddContent("camera");
        scene.AddContent("interface");
        scene.AddContent("flow");
        scene.Add("levels/a", testing::InertLevelJson("LevelA", 30, 10));
        // The `false` leaves DemoFlowManager out of the scene, so the tests drive the start-up
        // themselves and Init is not already used up.
        scene.AddScene("first", testing::FlowSceneJson(FlowSceneSpec{{"levels/a"}, false}));
        scene.BuildScene("first");
        TemplateGraph::Init();
        DemoGraph::Init();
    }
    static DemoUIManager& ui() { return DemoGraph::DemoUIManager(); }
    /// Records every status the window reports from now on.
    std::vector<Status>& Watch(IWindow& window) {
        // A deque keeps references to its elements valid when it grows at the end, so the callback
        // and the caller can both hold this log while more windows are watched. A vector could
        // move the logs.
        std::vector<Status>& log = _logs.emplace_back();
        window.SubscribeOnVisibilityStatusChanged(
            [&log](IWindow& w) { log.push_back(w.VisibilityStatus()); });
        return log;
    }

    // Before the scene: the windows' subscribers point into it.
    std::deque<std::vector<Status>> _logs;
    FlowWorld scene;
};

TEST_F(DemoUIManagerTest, InitClosesTheFiveWindowsAndTheMenuOpensThreeOfThem) {
    EXPECT_EQ(ui().GetWinWindow().VisibilityStatus(), Status::Opening) << "before Init: 0";
    ui().Init();
    for (IWindow* window : std::vector<IWindow*>{&ui().GetCurrencyWindow(), &ui().GetTutoWindow(),
                                                 &ui().GetLevelWindow(), &ui().GetWinWindow(),
                                                 &ui().GetLoseWindow()}) {
        EXPECT_EQ(window->VisibilityStatus(), Status::Closed);
    }
    ui().OpenMenu();
    EXPECT_EQ(ui().GetCurrencyWindow().VisibilityStatus(), Status::Opening);
    EXPECT_EQ(ui().GetTutoWindow().VisibilityStatus(), Status::Opened);
    EXPECT_EQ(ui().GetLevelWindow().VisibilityStatus(), Status::Opening);
    EXPECT_EQ(ui().GetWinWindow().VisibilityStatus(), Status::Closed);
    ui().GameStarted();
    EXPECT_EQ(ui().GetTutoWindow().VisibilityStatus(), Status::Closed);
}

TEST_F(DemoUIManagerTest, AnEndWindowReplacesTheLevelWindow) {
    ui().Init();
    ui().OpenMenu();
    // Four frames are 0.5 s, longer than the windows' 0.35 s, so the level window is fully open
    // before it is watched and its own opening stays out of the log.
    scene.Frames(4);
    std::vector<Status>& level = Watch(ui().GetLevelWindow());
    std::vector<Status>& lose = Watch(ui().GetLoseWindow());
    ui().OpenLoseWindow();
    scene.Frames(4);
    EXPECT_THAT(level, ElementsAre(Status::Closing, Status::Closed));
    EXPECT_THAT(lose, ElementsAre(Status::Opening, Status::Opened));
}

TEST_F(DemoUIManagerTest, ASecondInitIsRefused) {
    ui().Init();
    EXPECT_THROW(ui().Init(), std::logic_error);
}

} // namespace
} // namespace Talvo::PrototypeTemplate::Demo
