/*
 * Checks that the template's interface types can be created by name, then runs the authored
 * interface files as a whole. The fixture loads and compiles the content folder, each test
 * instantiates what it needs, and the windows are then bound to counters with Init before they are
 * opened. One test follows a session from menu to level to win window, and another checks the
 * tutorial camera's set-up.
 */
#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/currency_impl.h"
#include "template/progress/level_impl.h"
#include "template/ui/button_ui.h"
#include "template/ui/currency_window.h"
#include "template/ui/level_window.h"
#include "template/ui/lose_window.h"
#include "template/ui/progress_bar_ui.h"
#include "template/ui/template_ui_components.h"
#include "template/ui/tuto_swerve_ui.h"
#include "template/ui/tuto_window.h"
#include "template/ui/win_window.h"
#include "tests/template/ui/authored_content.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using Scene = testing::TemplateUiScene;
using WVS = WindowVisibilityStatus;

TEST(TemplateUiComponents, RegistersEveryInterfaceTypeOfTheTemplate) {
    // A registry of its own is needed: the scene's constructor already registers these types, and
    // registering them twice throws, as the last line of this test expects.
    pulley::ComponentRegistry registry;
    RegisterTemplateUiComponents(registry);
    for (const char* name : {"WinWindow", "LoseWindow", "LevelWindow", "CurrencyWindow",
                             "TutoWindow", "ButtonUI", "CurrencyUI", "DisplayUI", "LevelProgressUI",
                             "ProgressBarUI", "TutoJoystickUI", "TutoSwerveUI", "TutoTrailUI"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(registry.Find(name), nullptr);
    }
    EXPECT_THROW(RegisterTemplateUiComponents(registry), std::logic_error) << "names are taken";
}

// The interface as the game ships it: every file of content/templates/interface loads, and the
// assembled interface opens its menu, shows a level, and closes the win window by its button.
class AuthoredInterface : public ::testing::Test {
protected:
    // All sources are added first and compiled together afterwards. The returned ids tell the load
    // test which files were found.
    void SetUp() override {
        ids = testing::AddContentFolder(scene.library, "interface");
        scene.library.CompileAll();
    }

    // The name is a path below the root, so a test must instantiate the interface and set the root
    // before it calls this.
    template <class W>
    W& Window(const char* name) {
        return Scene::Get<W>(*root, name);
    }

    Scene scene;
    std::vector<std::string> ids;
    // Null until a test fills it, because the load test builds each file by itself and needs no
    // common root.
    pulley::GameObject* root = nullptr;
    LevelImpl level{"demo_level"};
    CurrencyImpl currency{"demo_currency"};
};

TEST_F(AuthoredInterface, EveryFileLoads) {
    // The order counts as well as the names, so a file added to the folder must be listed here in
    // its place.
    EXPECT_THAT(ids, ElementsAre("interface/currency_window", "interface/interface",
                                 "interface/level_window", "interface/lose_window",
                                 "interface/tuto_window", "interface/win_window"));
    // The copies all go into the same world and stay there, so the files must also load beside
    // each other.
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_NO_THROW(pulley::Instantiate(scene.world, scene.library.Get(id)));
    }
}

TEST_F(AuthoredInterface, TheMenuOpensAndTheWinWindowClosesByItsButton) {
    root = &pulley::Instantiate(scene.world, scene.library.Get("interface/interface"));
    // The counters get their values before the windows are bound to them, so the texts checked
    // below come from the first display as well as from the binding.
    currency.SetCurrency(1250);
    level.SetLevel(4);
    Window<CurrencyWindow>("CurrencyWindow").Init(&currency);
    Window<TutoWindow>("TutoWindow").Init();
    Window<LevelWindow>("LevelWindow").Init(&level);
    Window<WinWindow>("WinWindow").Init();
    Window<LoseWindow>("LoseWindow").Init();
    EXPECT_NE(dynamic_cast<TutoSwerveUI*>(Window<TutoWindow>("TutoWindow").Tuto()), nullptr)
        << "the game is played by sliding sideways";

    Window<CurrencyWindow>("CurrencyWindow").Open();
    Window<TutoWindow>("TutoWindow").Open();
    Window<LevelWindow>("LevelWindow").Open();
    scene.Frames(3);
    EXPECT_EQ(Window<CurrencyWindow>("CurrencyWindow").VisibilityStatus(), WVS::Opened);
    EXPECT_EQ(Window<TutoWindow>("TutoWindow").VisibilityStatus(), WVS::Opened);
    EXPECT_EQ(Window<LevelWindow>("LevelWindow").VisibilityStatus(), WVS::Opened);
    EXPECT_EQ(Scene::Get<pulley::Label>(*root, "CurrencyWindow/Currency/Amount").Text(), "1250");
    // The stored level counts from zero and the display from one: level 4 reads "5", with "6" as
    // the next.
    EXPECT_EQ(Scene::Get<pulley::Label>(*root, "LevelWindow/Progress/Current/Text").Text(), "5");
    EXPECT_EQ(Scene::Get<pulley::Label>(*root, "LevelWindow/Progress/Next/Text").Text(), "6");

    ProgressBarUI& bar = Scene::Get<ProgressBarUI>(*root, "LevelWindow/Progress/Bar");
    bar.SetStars(30.0f, 10.0f, 20.0f, 28.0f);
    // The progression goes to the level and not to the bar. The "50%" below therefore proves that
    // Init connected the window's bar to the counter.
    level.SetProgression(0.5f, 15.0f);
    scene.Frame();
    EXPECT_EQ(Scene::Get<pulley::Label>(*root, "LevelWindow/Progress/Bar/Percent").Text(), "50%");

    Window<LevelWindow>("LevelWindow").Close();
    WinWindow& win = Window<WinWindow>("WinWindow");
    win.Open();
    // 0.375 s, enough for the win window to be fully open, which the click needs.
    scene.Frames(3);
    ASSERT_EQ(win.VisibilityStatus(), WVS::Opened);
    // The click point is worked out from the button's actual screen rectangle, so moving the
    // button in the authored file doesn't break the test.
    const pulley::Vector2 next =
        Scene::Get<pulley::RectTransform>(*root, "WinWindow/Panel/NextButton")
            .ScreenRect(scene.ui.ScreenSizePixels())
            .Center();
    scene.MouseClick(next);
    // The click alone starts the closing; Closed follows only after the two frames below.
    EXPECT_EQ(win.VisibilityStatus(), WVS::Closing);
    scene.Frames(2);
    EXPECT_EQ(win.VisibilityStatus(), WVS::Closed);
}

// No frame is run here, so Open and Close must switch the camera themselves, at once.
TEST_F(AuthoredInterface, TheTutorialCameraFramesTheScreenInPixels) {
    root = &pulley::Instantiate(scene.world, scene.library.Get("interface/interface"));
    TutoWindow& tuto = Window<TutoWindow>("TutoWindow");
    tuto.Init();
    tuto.Open();
    const pulley::Camera& camera = Scene::Get<pulley::Camera>(*root, "TutoWindow/Camera");
    EXPECT_TRUE(camera.Orthographic());
    // An orthographic size is half the height in view: 2 x 960 = 1920, the screen height, so one
    // world unit is one pixel.
    EXPECT_EQ(camera.OrthographicSize(), 960.0f);
    EXPECT_EQ(camera.CullingMask(), 1u << 5) << "only the hint's layer";
    // The trail has to sit on the layer the camera's mask lets through (bit 5), or the hint would
    // be drawn without it.
    EXPECT_EQ(Scene::Find(*root, "TutoWindow/Hint/Hand/Inner").Layer(), 5);
    tuto.Close();
    EXPECT_FALSE(camera.IsEnabled());
}

} // namespace
} // namespace Talvo::PrototypeTemplate
