/*
 * Checks the display that turns a level counter into two numbers, a bar and a percent text. The
 * fixture builds a window from JSON and pairs its display with a real LevelImpl. Init connects the
 * two, after which the counter's notifications drive the labels and the fill. The counter starts
 * at 0 while the screen starts at 1, so expected texts are one and two above the stored level.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "template/progress/level_impl.h"
#include "template/ui/level_progress_ui.h"
#include "template/ui/progress_bar_ui.h"
#include "tests/template/ui/level_window_json.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using Scene = testing::TemplateUiScene;

class LevelProgressUITest : public ::testing::Test {
protected:
    std::string Text(const std::string& path) {
        return Scene::Get<pulley::Label>(window, "Progress/" + path).Text();
    }
    float Fill() { return Scene::Get<pulley::Image>(window, "Progress/Bar/Fill").FillAmount(); }

    // Members are initialised in the order written: the scene must exist before Build, and the
    // window before the display is looked up in it.
    Scene scene;
    pulley::GameObject& window = scene.Build("level_window", testing::kLevelWindowJson);
    LevelProgressUI& display = Scene::Get<LevelProgressUI>(window, "Progress");
    LevelImpl level{"demo_level"};
};

TEST_F(LevelProgressUITest, TheFirstLevelReadsOneAndTwo) {
    level.Init(nullptr);
    display.Init(&level);
    EXPECT_EQ(Text("Current"), "1") << "the counter starts at 0";
    EXPECT_EQ(Text("Next"), "2");
    EXPECT_EQ(Fill(), 0.0f) << "the stored progression, shown at once";
    EXPECT_EQ(Text("Bar/Percent"), "0%");
}

TEST_F(LevelProgressUITest, InitShowsTheStoredProgressionAtOnce) {
    // The progression is set before Init, so no notification can carry it to the display. Init
    // itself has to read it from the counter.
    level.SetProgression(0.25f, 5.0f);
    display.Init(&level);
    EXPECT_EQ(Fill(), 0.25f);
    EXPECT_EQ(Text("Bar/Percent"), "25%");
}

TEST_F(LevelProgressUITest, ProgressionNotificationsMoveTheBar) {
    display.Init(&level);
    level.SetProgression(0.5f, 15.0f);
    // The percent text is read before any frame runs, the fill only after one.
    EXPECT_EQ(Text("Bar/Percent"), "50%");
    scene.Frame();
    EXPECT_EQ(Fill(), 0.5f);
}

TEST_F(LevelProgressUITest, ALevelUpRewritesBothNumbersAndEmptiesTheBar) {
    display.Init(&level);
    level.SetProgression(0.9f, 27.0f);
    scene.Frame();
    level.LevelUp();
    // No frame runs between LevelUp and these checks, so the numbers and the empty bar must come
    // from the notifications themselves.
    EXPECT_EQ(Text("Current"), "2");
    EXPECT_EQ(Text("Next"), "3");
    EXPECT_EQ(Fill(), 0.0f) << "the counter's progression notification of 0 after the change";
    level.SetLevel(4);
    EXPECT_EQ(Text("Current"), "5");
}

TEST_F(LevelProgressUITest, TheNumbersAtTheTopOfTheCounterRangeGoOnCounting) {
    // This is the largest 32-bit signed value. The screen shows it plus 1 and plus 2, so the sums
    // need a wider type than a 32-bit int.
    level.SetLevel(2147483647);
    display.Init(&level);
    EXPECT_EQ(Text("Current"), "2147483648");
    EXPECT_EQ(Text("Next"), "2147483649") << "no negative level number on the screen";
}

TEST_F(LevelProgressUITest, ANullLevelIsRefusedBeforeAnythingChanges) {
    // A try block instead of EXPECT_THROW lets the test read the message as well. FAIL returns
    // from the test, so the catch cannot hide a missing throw.
    try {
        display.Init(nullptr);
        FAIL() << "expected a null-argument error";
    } catch (const Kit::BaseKit::Utils::NullArgumentError& e) {
        EXPECT_STREQ(e.what(), "Object is null");
    }
    EXPECT_EQ(Text("Current"), "?");
    EXPECT_EQ(Text("Bar/Percent"), "?");
}

TEST_F(LevelProgressUITest, ARemovedDisplayIsNoLongerCalled) {
    // The counter outlives the display. With the display component gone but the labels and the
    // bar it drove still there, the counter's notifications must change nothing of theirs.
    display.Init(&level);
    level.SetProgression(0.25f, 3.0f);
    scene.Frame();
    scene.world.Destroy(display);
    scene.Frame();
    // Fatal on purpose: with the display still in place, the checks below would say nothing about
    // a removed one.
    ASSERT_EQ(window.GetComponentInChildren<LevelProgressUI>(true), nullptr);
    level.SetProgression(0.5f, 6.0f);
    level.LevelUp();
    scene.Frame();
    EXPECT_EQ(Text("Current"), "1") << "the level up went to no display";
    EXPECT_EQ(Text("Next"), "2");
    EXPECT_EQ(Text("Bar/Percent"), "25%") << "nor did the progression";
    EXPECT_EQ(Fill(), 0.25f);

    // The whole window gone too: the counter goes on notifying nobody.
    scene.world.Destroy(window);
    scene.Frame();
    level.SetProgression(0.75f, 9.0f);
    level.LevelUp();
    // Two level ups from 0, one after the display went and one after the window went, so the
    // counter itself kept working.
    EXPECT_EQ(level.Level(), 2);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
