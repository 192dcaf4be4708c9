/*
 * Plays the demo's flow in a simulated world, from the first frame through a level's start and its
 * win or loss to the closing of the end window and the building of the next level. The tests call
 * `StartLevel`, `LevelWon` and `LevelLost` on the flow manager themselves, step frames and tap the
 * window's button. They then compare what the services hold in memory with the save file, the
 * coordinator's persisted events and the level objects in the scene. Save files and disk failures
 * meant for start up must be in place before `StartUp`. The level number moves on and is saved
 * only once the win window has closed, so checks made before and after that moment differ on
 * purpose.
 */
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "event-kit/event_sender.h"
#include "game/level_manager.h"
#include "template/coordination/game_coordinator_impl.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/flow/template_graph.h"
#include "template/progress/currency.h"
#include "template/progress/haptic_manager.h"
#include "template/progress/level.h"
#include "template/ui/button_ui.h"
#include "template/ui/currency_window.h"
#include "template/ui/level_window.h"
#include "template/ui/lose_window.h"
#include "template/ui/tuto_window.h"
#include "template/ui/win_window.h"
#include "tests/template/flow/flow_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Talvo::PrototypeTemplate::Demo {
namespace {

using ::testing::ElementsAre;
using testing::FlowSceneSpec;
using testing::FlowWorld;
using Status = WindowVisibilityStatus;

/// The first scene with three inert levels, A, B and C, stepped until just before its first
/// frame.
class DemoFlowManagerTest : public ::testing::Test {
protected:
    // Only registers content; nothing is built here, so a test can still add a save file or break
    // the disk before `StartUp`. The order of the three paths matters: a level uses the template
    // at its number modulo 3, so level 4 gives index 1, LevelB.
    void SetUp() override {
        scene.AddContent("camera");
        scene.AddContent("interface");
        scene.AddContent("flow");
        scene.AddMaterials("demo_cube");
        scene.Add("levels/a", testing::InertLevelJson("LevelA", 30, 10));
        scene.Add("levels/b", testing::InertLevelJson("LevelB", 20, 12));
        scene.Add("levels/c", testing::InertLevelJson("LevelC", 40, 25));
        scene.AddScene("first",
                       testing::FlowSceneJson(FlowSceneSpec{{"levels/a", "levels/b", "levels/c"}}));
    }
    // One frame after the build is enough to run the whole start up. `ASSERT_TRUE` needs a
    // function that returns void, and its failure leaves this helper only, not the test that
    // called it.
    void StartUp() {
        scene.BuildScene("first");
        scene.Frame();
        ASSERT_TRUE(DemoGraph::DemoFlowManager().IsStarted());
    }

    // Ask for it after `StartUp`, when the template graph can answer. The cast to the
    // implementation reaches members such as `EventSender`; with another implementation it would
    // throw `std::bad_cast`.
    static GameCoordinatorImpl& Coordinator() {
        return dynamic_cast<GameCoordinatorImpl&>(TemplateGraph::GameCoordinator());
    }
    /// (type, levelId) of the lifecycle events the coordinator handed to its sender so far (the
    /// network is off, so they all wait in the event file's queue).
    static std::vector<std::pair<std::string, int>> LifecycleEvents() {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& event : Coordinator().EventSender()->PersistedEvents()) {
            const std::string type = event.Find("event_type")->AsString();
            // Left out so that the exact lists, and `back()` as the latest event, concern the
            // lifecycle alone.
            if (type == "advertising_id") {
                continue;
            }
            // The event's value is JSON text inside a string, so it is parsed a second time. An
            // event without a level, such as application_start, is given -1, which no started
            // level of these tests uses.
            const auto value = nlohmann::json::parse(event.Find("value")->AsString());
            out.emplace_back(type, value.contains("levelId") ? value["levelId"].get<int>() : -1);
        }
        return out;
    }
    // Each match overwrites the one before, so the latest end_level wins; the result stays empty
    // when there is none.
    static std::string LastEndLevelValue() {
        std::string value;
        for (const auto& event : Coordinator().EventSender()->PersistedEvents()) {
            if (event.Find("event_type")->AsString() == "end_level") {
                value = event.Find("value")->AsString();
            }
        }
        return value;
    }
    /// Names of the level objects in the scene that are not being removed.
    std::vector<std::string> LiveLevels() const {
        std::vector<std::string> names;
        for (pulley::GameObject* object : scene.world.RootObjects()) {
            // An object queued for removal can still be among the roots, so it is skipped;
            // otherwise the old level could be listed beside its replacement.
            if (object->GetComponent<LevelManager>() != nullptr && !object->IsRemovalQueued()) {
                names.push_back(object->Name());
            }
        }
        return names;
    }
    // Reads the file rather than the level service, so a test can tell what was saved from what is
    // only in memory. Both a missing file and a missing key give -1, which differs from a saved
    // level 0.
    static int SavedLevel(FlowWorld& scene) {
        const auto text = scene.DataFile("proto_demo_data.data");
        if (!text) {
            return -1;
        }
        return nlohmann::json::parse(*text).value("Level_demo_level_level", -1);
    }
    // `IWindow` gives no access to the game object, so the reference is cast across to the
    // component that also implements the window. The window must have a `ButtonUI` on or below its
    // object, as the result is dereferenced at once.
    static ButtonUI& ButtonOf(IWindow& window) {
        auto& component = dynamic_cast<pulley::Component&>(window);
        return *component.GetGameObject().GetComponentInChildren<ButtonUI>();
    }
    /// Waits for the window to be fully open, then taps its button.
    void PressButtonOf(IWindow& window) {
        // The window must already be opening, since nothing here opens it. The bounded wait makes
        // a window that never opens fail the test instead of hanging it.
        ASSERT_TRUE(
            scene.FramesUntil([&] { return window.VisibilityStatus() == Status::Opened; }, 20));
        scene.TapRect(*ButtonOf(window).Rect());
    }

    FlowWorld scene;
};

TEST_F(DemoFlowManagerTest, TheFirstFrameStartsEverythingAndOpensTheMenuOnTheFirstLevel) {
    StartUp();
    EXPECT_TRUE(TemplateGraph::IsInitDone());
    EXPECT_TRUE(DemoGraph::IsInitDone());
    EXPECT_EQ(Coordinator().GetStatus(), GameCoordinatorInitializationStatus::Ready);
    EXPECT_THAT(LifecycleEvents(),
                ElementsAre(std::pair<std::string, int>("application_start", -1)));
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelA")) << "level 0 of an empty save: the first";

    DemoUIManager& ui = DemoGraph::DemoUIManager();
    // Only one frame has run, so the animated windows are still on their way and must not be
    // expected to be `Opened`.
    EXPECT_EQ(ui.GetCurrencyWindow().VisibilityStatus(), Status::Opening);
    EXPECT_EQ(ui.GetTutoWindow().VisibilityStatus(), Status::Opened) << "it has no animation";
    EXPECT_EQ(ui.GetLevelWindow().VisibilityStatus(), Status::Opening);
    EXPECT_EQ(ui.GetWinWindow().VisibilityStatus(), Status::Closed);
    EXPECT_EQ(ui.GetLoseWindow().VisibilityStatus(), Status::Closed);
    EXPECT_EQ(DemoGraph::Level().Level(), 0) << "the windows' Init reached no subscriber";

    // The level window shows the level numbers 1 and 2 for level 0.
    pulley::GameObject& progress = FlowWorld::Find(scene.Root("Interface"), "LevelWindow/Progress");
    EXPECT_EQ(FlowWorld::Get<pulley::Label>(progress, "Current/Text").Text(), "1");
    EXPECT_EQ(FlowWorld::Get<pulley::Label>(progress, "Next/Text").Text(), "2");

    // The pools are made, empty, under the pool manager.
    EXPECT_EQ(scene.CountNamed("DemoCube Pool"), 1u);
    EXPECT_EQ(scene.CountNamed("ExplosionFX Pool"), 1u);
}

TEST_F(DemoFlowManagerTest, TheFirstPressStartsLevel0AndClosesTheTutorial) {
    StartUp();
    // No frame is stepped after this call, so the event, the life cycle and the tutorial's closing
    // must all have changed within the call itself. The tutorial goes straight to `Closed`,
    // without a `Closing` phase.
    DemoGraph::DemoFlowManager().StartLevel();
    EXPECT_EQ(LifecycleEvents().back(), (std::pair<std::string, int>("start_level", 0)));
    EXPECT_EQ(Coordinator().GetLifeCycle(), GameCoordinatorLifeCycle::LevelStarted);
    EXPECT_EQ(DemoGraph::DemoUIManager().GetTutoWindow().VisibilityStatus(), Status::Closed);
}

TEST_F(DemoFlowManagerTest, WinningLevel4ReportsItThenSavesLevel5AndBuildsItsTemplate) {
    // Put in place before `StartUp`, because the store reads its file when it is made.
    scene.PutDataFile("proto_demo_data.data", R"({"Level_demo_level_level":4})");
    StartUp();
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelB")) << "4 modulo 3 templates";
    DemoGraph::DemoFlowManager().StartLevel();
    scene.Frames(2);

    DemoGraph::DemoFlowManager().LevelWon(2);
    EXPECT_EQ(LifecycleEvents().back(), (std::pair<std::string, int>("end_level", 4)));
    const auto report = nlohmann::json::parse(LastEndLevelValue());
    EXPECT_EQ(report["win"], true);
    DemoUIManager& ui = DemoGraph::DemoUIManager();
    EXPECT_EQ(ui.GetLevelWindow().VisibilityStatus(), Status::Closing);
    EXPECT_EQ(ui.GetWinWindow().VisibilityStatus(), Status::Opening);
    EXPECT_TRUE(DemoGraph::DemoCameraManager().IsDisplayingStars());
    // The file still holds the 4 it was given; the level number changes only when the player has
    // dismissed the win window.
    EXPECT_EQ(SavedLevel(scene), 4) << "nothing is saved when the level ends";

    PressButtonOf(ui.GetWinWindow());
    scene.Frames(2);
    // The window must still be closing here, or the second tap below would not land during the
    // animation it is meant to test.
    EXPECT_EQ(ui.GetWinWindow().VisibilityStatus(), Status::Closing);
    EXPECT_FALSE(DemoGraph::DemoCameraManager().IsDisplayingStars()) << "zoomed out";
    // A second press while the window closes is absorbed.
    scene.TapRect(*ButtonOf(ui.GetWinWindow()).Rect());
    ASSERT_TRUE(scene.FramesUntil(
        [&] { return ui.GetWinWindow().VisibilityStatus() == Status::Closed; }, 20));
    // These extra frames give a wrongly counted second press time to show. It would bring the game
    // to level 6 and, as 6 modulo 3 is 0, to LevelA instead of LevelC.
    scene.Frames(3);

    EXPECT_EQ(DemoGraph::Level().Level(), 5) << "LevelWonClosed ran once";
    EXPECT_EQ(SavedLevel(scene), 5) << "saved when the window had closed";
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelC")) << "the old level went, 5 modulo 3 came";
    EXPECT_EQ(ui.GetLevelWindow().VisibilityStatus(), Status::Opened) << "the menu again";
    // Starting once more shows that the flow is ready for another round and that the event carries
    // the new number.
    DemoGraph::DemoFlowManager().StartLevel();
    EXPECT_EQ(LifecycleEvents().back(), (std::pair<std::string, int>("start_level", 5)));
}

TEST_F(DemoFlowManagerTest, LosingKeepsTheLevelAndRebuildsTheSameTemplate) {
    scene.PutDataFile("proto_demo_data.data", R"({"Level_demo_level_level":1})");
    StartUp();
    // A `Ref` compares equal to null once its object is gone, so it can be checked after the
    // removal, where a plain pointer would dangle.
    const pulley::Ref<LevelManager> first(DemoGraph::DemoGameManager().CurrentLevel());
    DemoGraph::DemoFlowManager().StartLevel();
    // A progression other than zero, so that the 0 expected later proves a reset and not a value
    // that was never touched.
    DemoGraph::Level().SetProgression(0.4f, 8.0f);

    DemoGraph::DemoFlowManager().LevelLost();
    EXPECT_EQ(LifecycleEvents().back(), (std::pair<std::string, int>("end_level", 1)));
    EXPECT_EQ(nlohmann::json::parse(LastEndLevelValue())["win"], false);
    EXPECT_FALSE(DemoGraph::DemoCameraManager().IsDisplayingStars()) << "no stars after a loss";
    DemoUIManager& ui = DemoGraph::DemoUIManager();
    PressButtonOf(ui.GetLoseWindow());
    ASSERT_TRUE(scene.FramesUntil(
        [&] { return ui.GetLoseWindow().VisibilityStatus() == Status::Closed; }, 20));
    // One frame beyond the closing lets the old level's removal and the building of the new one
    // finish before they are checked.
    scene.Frame();

    EXPECT_EQ(DemoGraph::Level().Level(), 1);
    EXPECT_EQ(DemoGraph::Level().Progression(), 0.0f);
    EXPECT_EQ(SavedLevel(scene), 1);
    // The level's name is LevelB before and after, so this check is what tells a rebuilt level
    // from one that was merely kept.
    EXPECT_EQ(first, nullptr) << "the lost level object was removed";
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelB")) << "a new copy of the same template";
}

TEST_F(DemoFlowManagerTest, TheEndWindowsSayHowTheLevelWent) {
    StartUp();
    // Valid only until the win window closes, when this object is replaced.
    LevelManager& level = *DemoGraph::DemoGameManager().CurrentLevel();
    DemoUIManager& ui = DemoGraph::DemoUIManager();
    pulley::GameObject& interface = scene.Root("Interface");
    const auto text = [&](const std::string& path) {
        return FlowWorld::Get<pulley::Label>(interface, path).PlainText();
    };

    // Set by hand before the level ends, because the inert level delivers nothing and the window
    // shows this count. `StartLevel` is not needed for the end windows to open, so this test
    // leaves it out.
    level.Validated = 17;
    DemoGraph::DemoFlowManager().LevelWon(2);
    scene.Frames(16); // 2 s: every star in, the count run out
    EXPECT_EQ(text("WinWindow/Panel/Amount"), "+17 ") << "the diamonds the level paid";
    // With two stars won, stars 1 and 2 must have a visible lit image, and star 3 an alpha of 0.
    for (int star = 1; star <= 3; ++star) {
        const auto& lit = FlowWorld::Get<pulley::Image>(
            interface, "WinWindow/Panel/Stars/Star" + std::to_string(star) + "/Lit");
        EXPECT_EQ(lit.DisplayedColor().a > 0.0f, star <= 2) << "star " << star << " of a 2";
    }

    // A loss of the same level by too few delivered: level A needs 10.
    PressButtonOf(ui.GetWinWindow());
    ASSERT_TRUE(scene.FramesUntil(
        [&] { return ui.GetWinWindow().VisibilityStatus() == Status::Closed; }, 20));
    scene.Frame();
    // The win moved the game to level 1, so the current level is a new object made from LevelB and
    // must be fetched again. The expected text takes `ValidateCount` from that object, so it
    // follows whichever template is in play.
    LevelManager& next = *DemoGraph::DemoGameManager().CurrentLevel();
    next.Validated = 4;
    DemoGraph::DemoFlowManager().LevelLost();
    EXPECT_EQ(text("LoseWindow/Panel/Cause"), "TOO FEW DELIVERED");
    EXPECT_EQ(text("LoseWindow/Panel/Count"),
              "4 / " + std::to_string(next.ValidateCount) + " DELIVERED");
}

TEST_F(DemoFlowManagerTest, AFailingDiskIsLoggedAndTheNextLevelIsStillBuilt) {
    StartUp();
    DemoGraph::DemoFlowManager().StartLevel();
    DemoGraph::DemoFlowManager().LevelWon(3);
    DemoUIManager& ui = DemoGraph::DemoUIManager();
    PressButtonOf(ui.GetWinWindow());
    pulley::ScopedLogCapture logs;
    // The disk fills after the press and before the window has closed, because that closing is
    // what triggers the save. Start up and the level itself ran on a working disk.
    scene.files.SetFull(true);
    ASSERT_TRUE(scene.FramesUntil(
        [&] { return ui.GetWinWindow().VisibilityStatus() == Status::Closed; }, 20));
    scene.Frame();
    EXPECT_TRUE(logs.Contains(pulley::LogLevel::Warning,
                              "proto_demo_data.data cannot be written (cannot write"));
    // The win still counts although its save failed: level 0 became 1, and 1 modulo 3 picks LevelB
    // below.
    EXPECT_EQ(DemoGraph::Level().Level(), 1) << "the progress goes on in memory";
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelB"));
    EXPECT_EQ(ui.GetTutoWindow().VisibilityStatus(), Status::Opened);
}

/// Plays the current level to a win and waits for the next one to be built.
void WinTheLevel(FlowWorld& scene) {
    // Needs a world that has started up and shows the menu; it leaves the world in that same
    // state, so calls can follow one another.
    DemoGraph::DemoFlowManager().StartLevel();
    // These two frames are the level's played time. At an eighth of a second a frame they add 0.25
    // s for each win, a sum other tests rely on.
    scene.Frames(2);
    DemoGraph::DemoFlowManager().LevelWon(3);
    IWindow& win = DemoGraph::DemoUIManager().GetWinWindow();
    // A tap is made only on a fully open window, and the wait for `Closed` that follows covers the
    // level up and the save.
    ASSERT_TRUE(scene.FramesUntil([&] { return win.VisibilityStatus() == Status::Opened; }, 20));
    scene.TapRect(*dynamic_cast<pulley::Component&>(win)
                       .GetGameObject()
                       .GetComponentInChildren<ButtonUI>()
                       ->Rect());
    ASSERT_TRUE(scene.FramesUntil([&] { return win.VisibilityStatus() == Status::Closed; }, 20));
    // The next level is there only after this further frame.
    scene.Frame();
}

TEST_F(DemoFlowManagerTest, SaveStoresThatCannotBeWrittenStopNeitherStartUpNorALevel) {
    // Every write of the three stores fails (their temporary files cannot be made); the other
    // files of the data folder are not this test's concern.
    for (const char* store : {"proto_demo_data", "protoTimeManager_data", "haptics_data"}) {
        // A store writes its temporary file first, so blocking that path alone makes every save
        // fail while the rest of the folder stays writable.
        scene.files.SetReadOnly(testing::kFlowDataFolder + "/" + store + ".data.tmp", true);
    }
    // Opened before `StartUp`, so that warnings raised during start up are counted too.
    pulley::ScopedLogCapture logs;
    StartUp();
    for (int level = 0; level < 3; ++level) {
        WinTheLevel(scene);
    }
    EXPECT_EQ(DemoGraph::Level().Level(), 3) << "the progress goes on in memory";
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelA")) << "level 3 of three templates";
    // Three wins of two frames at 0.125 s give 6 x 0.125 = 0.75. These values are exact in binary,
    // so comparing floats with `==` holds; another frame length could need a tolerance.
    EXPECT_EQ(Coordinator().ProtoTimeManager()->TotalPlayedTime(), 0.75f) << "3 x 2 frames";
    // The demo store alone fails once for each of the three wins, so a warning for every failure
    // would exceed three. A store must warn the first time and then stay quiet.
    EXPECT_EQ(logs.Count(pulley::LogLevel::Warning), 3u) << "one warning a store file";
    for (const char* store : {"proto_demo_data", "protoTimeManager_data", "haptics_data"}) {
        EXPECT_TRUE(logs.Contains(pulley::LogLevel::Warning, std::string(store) + ".data cannot "
                                                                                  "be written"))
            << store;
        // A failed save must not leave a partial data file behind.
        EXPECT_EQ(scene.DataFile(std::string(store) + ".data"), std::nullopt) << store;
    }
    EXPECT_EQ(logs.Count(pulley::LogLevel::Error), 0u);
}

TEST_F(DemoFlowManagerTest, AStartedLevelAtTheTopOfTheRangeStaysThereAfterAWin) {
    // The largest 32-bit signed value. Adding one to it would overflow an `int`, which C++ leaves
    // undefined, so the level up has to stop at this number.
    scene.PutDataFile("proto_demo_data.data", R"({"Level_demo_level_level":2147483647})");
    StartUp();
    WinTheLevel(scene);
    EXPECT_EQ(DemoGraph::Level().Level(), 2147483647);
    EXPECT_EQ(SavedLevel(scene), 2147483647) << "not the lowest negative number";
    EXPECT_THAT(LiveLevels(), ElementsAre("LevelB")) << "2147483647 modulo 3";
}

/// A save file that is valid JSON with a value the game cannot use.
struct DamagedSave {
    // Printed by the operator below to identify the case in the test's output.
    const char* name;
    const char* file;
    std::string text;
    const char* key; // the key the one warning names
    // The level and the currency expected after start up: 0 for the damaged key, the stored number
    // for one that is intact, and 0 when the file holds no such key.
    int level;
    int currency;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const DamagedSave& save) {
    return out << save.name;
}

// Inherits the fixture, so each case gets a fresh world from `SetUp` before its damaged file is
// put there.
class DemoFlowManagerDamagedSave : public DemoFlowManagerTest,
                                   public ::testing::WithParamInterface<DamagedSave> {};

TEST_P(DemoFlowManagerDamagedSave, StartsFromTheDefaultOfThatKeyAndKeepsTheRest) {
    const DamagedSave& save = GetParam();
    scene.PutDataFile(save.file, save.text);
    pulley::ScopedLogCapture logs;
    StartUp();
    EXPECT_EQ(DemoGraph::Level().Level(), save.level);
    EXPECT_EQ(DemoGraph::Currency().Value(), save.currency);
    // Only the number of levels is checked, because the template depends on the case: level 0
    // builds LevelA and level 2 builds LevelC.
    EXPECT_EQ(LiveLevels().size(), 1u) << "a level is built and the menu is open";
    EXPECT_EQ(DemoGraph::DemoUIManager().GetTutoWindow().VisibilityStatus(), Status::Opened);
    EXPECT_TRUE(DemoGraph::HapticManager().IsHapticOn());
    ASSERT_EQ(logs.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_TRUE(logs.Contains(pulley::LogLevel::Warning, std::string(save.file) +
                                                             ": the value of key \"" + save.key +
                                                             "\" cannot be used"));
    // The whole original text is kept beside the save file, so the unusable value survives when
    // the next save rewrites the file.
    EXPECT_EQ(scene.DataFile(std::string(save.file) + ".corrupt"), save.text);

    // Played after the warnings were counted, so the count above concerns start up alone. A case
    // that starts at level 2 must save 3, and one that fell back to 0 must save 1.
    WinTheLevel(scene);
    EXPECT_EQ(SavedLevel(scene), save.level + 1) << "play and saving go on";
}

// The cases hold a bare pointer into this string, taken with `c_str()`, so it must live as long as
// they do and never be modified.
const std::string kLevelKey = "Level_demo_level_level";
// A JSON member without braces, to be joined to a damaged one. With the level "abc" the file has
// an unusable level beside 120 coins, and the test expects level 0 and currency 120.
const std::string kCoins = R"("Currency_demo_currency_value":120)";

// Every text parses as JSON; what fails is the use of one value. 4000000000 is above the largest
// 32-bit signed number, 2147483647, and -9999999999 is below the smallest. 1e300 fits a double but
// not a float, which ends near 3.4e38. For the level given twice neither 2 nor 7 is taken: the
// result is 0. The haptics and play time cases have no demo save at all, hence level 0 and
// currency 0.
INSTANTIATE_TEST_SUITE_P(
    ValidJson, DemoFlowManagerDamagedSave,
    ::testing::Values(
        DamagedSave{"a level that is a string", "proto_demo_data.data",
                    R"({"Level_demo_level_level":"abc",)" + kCoins + "}", kLevelKey.c_str(), 0,
                    120},
        DamagedSave{"a level of 1e23", "proto_demo_data.data",
                    R"({"Level_demo_level_level":1e23,)" + kCoins + "}", kLevelKey.c_str(), 0, 120},
        DamagedSave{"a level beyond 32 bits", "proto_demo_data.data",
                    R"({"Level_demo_level_level":4000000000,)" + kCoins + "}", kLevelKey.c_str(), 0,
                    120},
        DamagedSave{"a negative level", "proto_demo_data.data",
                    R"({"Level_demo_level_level":-3,)" + kCoins + "}", kLevelKey.c_str(), 0, 120},
        DamagedSave{"a level given twice", "proto_demo_data.data",
                    R"({"Level_demo_level_level":2,)" + kCoins + R"(,"Level_demo_level_level":7})",
                    kLevelKey.c_str(), 0, 120},
        DamagedSave{"coins that are a string", "proto_demo_data.data",
                    R"({"Level_demo_level_level":2,"Currency_demo_currency_value":"lots"})",
                    "Currency_demo_currency_value", 2, 0},
        DamagedSave{"coins beyond 32 bits", "proto_demo_data.data",
                    R"({"Level_demo_level_level":2,"Currency_demo_currency_value":-9999999999})",
                    "Currency_demo_currency_value", 2, 0},
        DamagedSave{"a haptics choice that is a string", "haptics_data.data",
                    R"({"haptics_on":"maybe"})", "haptics_on", 0, 0},
        DamagedSave{"a play time that is a string", "protoTimeManager_data.data",
                    R"({"total_app_time":"long","total_played_time":3.5})", "total_app_time", 0, 0},
        DamagedSave{"a play time beyond a float", "protoTimeManager_data.data",
                    R"({"total_app_time":1.5,"total_played_time":1e300})", "total_played_time", 0,
                    0}));

TEST_F(DemoFlowManagerTest, AStartUpStepThatFailsStopsTheLaterOnes) {
    // No level templates: the first Reset cannot pick one.
    scene.AddScene("empty", testing::FlowSceneJson(FlowSceneSpec{{}}));
    // Built by hand because `StartUp` loads the scene named first and asserts that the flow has
    // started, the opposite of what is expected here.
    scene.library.CompileAll();
    pulley::BuildScene(scene.world, scene.library.GetScene("empty"));
    pulley::ScopedLogCapture logs;
    scene.Frame();
    // The failure is reported as a logged error, and `Frame` returns normally instead of throwing.
    EXPECT_TRUE(logs.Contains(pulley::LogLevel::Error, "the level list is empty"));
    // The accessor still answers, so the graph was initialised before the step that failed; only
    // the flow's own start is incomplete.
    EXPECT_FALSE(DemoGraph::DemoFlowManager().IsStarted());
    EXPECT_TRUE(LiveLevels().empty());
}

} // namespace
} // namespace Talvo::PrototypeTemplate::Demo
