// The first scene as a player sees it, checked without drawing: what the frame a level is created
// in shows, where the interface's parts lie on the screen through their slides, and where the
// win window's star effects go off.
#include "engine/core/file_system.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/progress/level.h"
#include "template/ui/level_window.h"
#include "template/ui/win_window.h"
#include "tests/template/flow/flow_world.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Talvo::PrototypeTemplate::Demo {
namespace {

using testing::FlowWorld;

// Builds the shipped first scene in SetUp but runs no frame, so each test decides how far the game
// has come before it looks. Frames are 1/30 s here instead of the 0.125 s default, which gives
// enough samples to follow a window along its slide.
class FirstScenePicture : public ::testing::Test {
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
    // Looks the object up afresh on each call. A wrong path throws a logic_error from Find, so a
    // renamed part of the interface fails the test with its path.
    pulley::GameObject& Interface(const std::string& path) {
        return FlowWorld::Find(scene.Root("Interface"), path);
    }
    pulley::Vector2 Screen() {
        return {static_cast<float>(scene.input().ScreenWidth()),
                static_cast<float>(scene.input().ScreenHeight())};
    }
    // Gives pixels for both kinds of object: one with a RectTransform is asked for its own screen
    // rectangle, one with a plain transform is placed on the screen first and its bounds are
    // taken. The screen size is read at each call, so results follow a SetScreen made between two
    // calls.
    pulley::UiRect RectOf(pulley::GameObject& object) {
        return object.GetComponent<pulley::RectTransform>() != nullptr
                   ? object.GetComponent<pulley::RectTransform>()->ScreenRect(Screen())
                   : pulley::PlaceOnScreen(object.GetTransform(), Screen()).ScreenBounds();
    }
    // The comparisons are strict, so rectangles that only share an edge do not overlap: with a
    // spanning x 0 to 10 and b spanning 10 to 20, the test 10 < 10 fails and the result is false.
    static bool Overlap(const pulley::UiRect& a, const pulley::UiRect& b) {
        return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y &&
               b.min.y < a.Max().y;
    }
    // The path must name an object that carries its own Canvas, since the component is used
    // without a null check.
    bool Drawn(const std::string& window) {
        return Interface(window).GetComponent<pulley::Canvas>()->IsEnabled();
    }

    FlowWorld scene{1.0 / 30.0};
};

TEST_F(FirstScenePicture, TheFrameALevelIsCreatedInShowsNothingItsSetUpWouldUndo) {
    scene.Frame(); // the level is built in this frame; its components start in the next
    LevelManager* level = DemoGraph::DemoGameManager().CurrentLevel();
    ASSERT_NE(level, nullptr);
    // Guards the premise of the test: once the launcher is ready the components have started, and
    // the checks below would look at a later state than the creation frame.
    ASSERT_FALSE(level->Launcher().IsReadyToPlay()) << "nothing of the level has started yet";

    for (const LiftData& record : level->LiftRecords()) {
        pulley::GameObject& object = *record.LiftObject;
        // An inactive lift draws none of its children, so the checks of labels and cabin are left
        // to enabled lifts.
        if (!record.Enabled) {
            EXPECT_FALSE(object.ActiveInHierarchy())
                << record.Name << ": a disabled lift never shows";
            continue;
        }
        LiftManager& lift = *object.GetComponent<LiftManager>();
        for (const auto& label : lift.TextsCompletion) {
            // Alpha is compared exactly with zero, so even a faintly visible label fails.
            EXPECT_EQ(label->DisplayedColor().a, 0.0f)
                << record.Name << ": completion label " << label->GetGameObject().Name();
        }
        EXPECT_EQ(FlowWorld::Get<pulley::Label>(object, "Labels/Currency").DisplayedColor().a, 0.0f)
            << record.Name << ": the '+N' label";
        EXPECT_EQ(FlowWorld::Get<pulley::Label>(object, "Labels/Load/Text").DisplayedColor().a,
                  0.0f)
            << record.Name << ": the load badge";
        EXPECT_LT(FlowWorld::Find(object, "Cabin").GetTransform().Position().y, -3.0f)
            << record.Name << ": the cabin waits in its pit, below the platform";
    }
    EXPECT_EQ(level->Launcher().DirectionArrow->DisplayedColor().a, 0.0f)
        << "the arrow shows only while the screen is held";
}

TEST_F(FirstScenePicture, TheLevelBandAndTheCurrencyNeverOverlapFromTheFirstFrameOn) {
    const std::vector<std::string> hud = {
        "LevelWindow/Progress/Band",           "LevelWindow/Progress/Current",
        "LevelWindow/Progress/Next",           "LevelWindow/Progress/Bar",
        "LevelWindow/Progress/Bar/Mark1/Star", "LevelWindow/Progress/Bar/Mark2/Star",
        "LevelWindow/Progress/Bar/Mark3/Star"};
    const std::vector<std::string> currency = {"CurrencyWindow/Currency/Back",
                                               "CurrencyWindow/Currency/Diamond",
                                               "CurrencyWindow/Currency/Amount"};
    // Counts the calls that really compared rectangles. Without it the test would pass if the
    // windows were never drawn together.
    int checked = 0;
    // Compares every part of the level band with every part of the currency, 7 x 3 = 21 pairs a
    // call. A call made while either canvas is off is skipped and not counted.
    const auto check = [&](const std::string& when) {
        if (!Drawn("LevelWindow") || !Drawn("CurrencyWindow")) {
            return;
        }
        ++checked;
        for (const std::string& a : hud) {
            for (const std::string& b : currency) {
                const pulley::UiRect ra = RectOf(Interface(a));
                const pulley::UiRect rb = RectOf(Interface(b));
                EXPECT_FALSE(Overlap(ra, rb))
                    << when << ": " << a << " (" << ra.min.x << ", " << ra.min.y << ", "
                    << ra.size.x << " x " << ra.size.y << ") over " << b << " (" << rb.min.x << ", "
                    << rb.min.y << ", " << rb.size.x << " x " << rb.size.y << ")";
            }
        }
    };
    // Phone screens from a squat 3:4 to a tall 9:20.
    const std::vector<std::pair<int, int>> screens = {{1080, 1920}, {1080, 2400}, {1536, 2048}};
    for (const auto& [w, h] : screens) {
        scene.input().SetScreen(w, h, 440.0f);
        const std::string size = std::to_string(w) + " x " + std::to_string(h);
        // A frame is run here only until the graph is initialised. After that a new screen size is
        // checked with no frame in between, so the rectangles have to follow SetScreen at once.
        if (!DemoGraph::IsInitDone()) {
            scene.Frame();
        }
        check(size + ", first frame");
        // The first opening slides in from 350 above; a closing and the next opening from 300.
        for (int frame = 0; frame < 20; ++frame) {
            scene.Frame();
            check(size + ", opening frame " + std::to_string(frame));
        }
        LevelWindow& window = DemoGraph::DemoUIManager().GetLevelWindow();
        window.Close();
        for (int frame = 0; frame < 10; ++frame) {
            scene.Frame();
            check(size + ", closing frame " + std::to_string(frame));
        }
        window.Open();
        for (int frame = 0; frame < 20; ++frame) {
            scene.Frame();
            check(size + ", reopening frame " + std::to_string(frame));
        }
    }
    // Each screen makes 1 + 20 + 10 + 20 = 51 calls, 153 for the three, so at most 52 may be
    // skipped.
    EXPECT_GT(checked, 100) << "both windows were on the screen for the checks";
}

TEST_F(FirstScenePicture, TheStarMarksOfEveryLevelStayApart) {
    scene.Frame();
    DemoGameManager& host = DemoGraph::DemoGameManager();
    const std::size_t levels = host.Levels().size();
    ASSERT_EQ(levels, 12u);
    pulley::GameObject& bar = Interface("LevelWindow/Progress/Bar");
    for (std::size_t index = 0; index < levels; ++index) {
        // The index has to be set before Reset, which builds the level it names. The stars are
        // measured before another frame runs, so the test relies on Reset having moved the marks
        // already.
        DemoGraph::Level().SetLevel(static_cast<std::int32_t>(index));
        host.Reset();
        const std::string level = host.Levels()[index]->Id();
        std::vector<pulley::UiRect> stars;
        for (int mark = 1; mark <= 3; ++mark) {
            stars.push_back(RectOf(
                Interface("LevelWindow/Progress/Bar/Mark" + std::to_string(mark) + "/Star")));
        }
        const pulley::UiRect onBar = RectOf(bar);
        for (std::size_t i = 0; i < stars.size(); ++i) {
            // Allows half a pixel at either end of the bar, so rounding in the layout does not
            // fail a star that sits flush with the edge.
            EXPECT_GE(stars[i].min.x, onBar.min.x - 0.5f) << level << ", star " << i + 1;
            EXPECT_LE(stars[i].Max().x, onBar.Max().x + 0.5f) << level << ", star " << i + 1;
            // The first star has no left neighbour, and i - 1 would wrap round in an unsigned
            // index. Comparing neighbours is enough: if each star starts right of the one before,
            // the first and third are apart too, and the stars are in order.
            if (i > 0) {
                EXPECT_GT(stars[i].min.x, stars[i - 1].Max().x)
                    << level << ": star " << i + 1 << " is drawn over star " << i;
            }
        }
        scene.Frame(); // the level replaced goes at the end of the frame
    }
}

TEST_F(FirstScenePicture, TheStarEffectsGoOffOverTheWinWindowsStarSlots) {
    // The level is built in the first frame and its components start in the second, so the effects
    // are asked for only after both.
    scene.Frame();
    scene.Frame();
    DemoGraph::DemoCameraManager().DisplayStars(2);
    // Forty frames of 1/30 s are about 1.33 s, longer than the two 0.5 s gaps between three
    // effects.
    scene.Frames(40); // the three effects, 0.5 s apart

    // Where the star slots come to rest: the panel at its shown place.
    pulley::GameObject& panel = Interface("WinWindow/Panel");
    // The test does not open the window itself, so it puts the panel at its resting height by hand
    // before measuring the slots.
    panel.GetComponent<pulley::RectTransform>()->SetAnchoredPositionY(0.0f);
    const pulley::Camera& camera = *scene.world.GetServer<pulley::RenderServer>().ActiveCamera();
    const auto& effects = DemoGraph::DemoCameraManager().Particles();
    ASSERT_EQ(effects.size(), 3u);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const pulley::UiRect slot =
            RectOf(Interface("WinWindow/Panel/Stars/Star" + std::to_string(i + 1)));
        // Projects the effect's world position into the pixels the slots are measured in, using
        // the same screen size for both.
        const pulley::Vector2 at =
            camera.WorldToScreenPoint(effects[i]->GetTransform().Position(), Screen());
        // The effect must lie within a quarter of the slot's width from its centre, in any
        // direction: for a slot 100 pixels wide, less than 25 pixels away.
        EXPECT_LT(glm::length(at - slot.Center()), slot.size.x * 0.25f)
            << "effect " << i << " at (" << at.x << ", " << at.y << "), its star at ("
            << slot.Center().x << ", " << slot.Center().y << ")";
        EXPECT_TRUE(camera.DrawsLayerOverInterface(effects[i]->Layer()))
            << "effect " << i << " is drawn over the dimmed screen and the panel";
    }
}

} // namespace
} // namespace Talvo::PrototypeTemplate::Demo
