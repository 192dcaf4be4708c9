/*
 * Drives a level window through Init, Open and Close on a stepped clock, and checks both the
 * statuses it reports and the height of its progress display. The log subscribes to the window and
 * collects each status in order, so a test chooses what it sees by when it starts watching. Time
 * moves only when a test asks the scene for frames of 0.125 s.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/level_impl.h"
#include "template/ui/level_window.h"
#include "tests/template/ui/level_window_json.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using Scene = testing::TemplateUiScene;
using WVS = WindowVisibilityStatus;

class LevelWindowTest : public ::testing::Test {
protected:
    float DisplayY() {
        return Scene::Get<pulley::RectTransform>(root, "Progress").AnchoredPosition().y;
    }

    // The initialisers below run in declaration order and build on each other: the scene makes the
    // root, and the root holds the window.
    Scene scene;
    pulley::GameObject& root = scene.Build("level_window", testing::kLevelWindowJson);
    LevelWindow& window = *root.GetComponent<LevelWindow>();
    LevelImpl level{"demo_level"};
    testing::StatusLog log;
};

TEST_F(LevelWindowTest, InitClosesBindsTheCounterAndParksTheDisplayAt350) {
    // Watching starts before Init here because the Closed that Init reports is the thing under
    // test; the opening tests watch afterwards to leave it out.
    log.Watch(window);
    window.Init(&level);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Closed));
    EXPECT_EQ(DisplayY(), 350.0f);
    EXPECT_EQ(Scene::Get<pulley::Label>(root, "Progress/Current").Text(), "1");
}

TEST_F(LevelWindowTest, TheFirstOpeningSlidesInFrom350AndLaterOnesFrom300) {
    window.Init(&level);
    log.Watch(window);
    window.Open();
    scene.Frame();
    // OutQuad at t = 0.125 / 0.35 is 0.58673: 350 x (1 - 0.58673) = 144.64.
    EXPECT_NEAR(DisplayY(), 144.64f, 0.01f);
    // Three frames make 0.375 s, just past the 0.35 s opening, so the display rests exactly at 0.
    scene.Frames(2);
    EXPECT_EQ(DisplayY(), 0.0f);
    window.Close();
    scene.Frames(2); // 0.25 s is past the 0.2 s closing
    EXPECT_EQ(DisplayY(), 300.0f);
    window.Open();
    scene.Frame();
    EXPECT_NEAR(DisplayY(), 300.0f * (1.0f - 0.58673f), 0.01f);
    scene.Frames(2);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened, WVS::Closing, WVS::Closed,
                                          WVS::Opening, WVS::Opened));
}

TEST_F(LevelWindowTest, ClosingDuringTheOpeningSendsNoOpened) {
    window.Init(&level);
    log.Watch(window);
    window.Open();
    scene.Frame();
    window.Close();
    // Six frames are 0.75 s, far more than the 0.225 s the opening had left, so an Opened from an
    // opening still running would show up in the log.
    scene.Frames(6);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Closing, WVS::Closed));
    EXPECT_EQ(DisplayY(), 300.0f);
}

TEST_F(LevelWindowTest, ANullCounterIsRefusedBeforeAnythingElse) {
    log.Watch(window);
    // A hand-written try block, unlike EXPECT_THROW, lets the message be compared too.
    try {
        window.Init(nullptr);
        FAIL() << "expected a null-argument error";
    } catch (const Kit::BaseKit::Utils::NullArgumentError& e) {
        EXPECT_STREQ(e.what(), "Object is null");
    }
    EXPECT_TRUE(log.statuses.empty()) << "not even the Closed of Init";
    // Opening is simply the status this window has before Init succeeds; no opening is under way.
    EXPECT_EQ(window.VisibilityStatus(), WVS::Opening);
    EXPECT_EQ(DisplayY(), 0.0f);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
