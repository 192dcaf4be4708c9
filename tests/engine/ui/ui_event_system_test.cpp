/*
 * Checks which interface elements lie under a point and whether a given pointer is over one. Tests
 * build canvases and images, feed mouse and touch input through a scene frame, then ask the event
 * system either by pointer id or by a raw screen point. Both questions depend on the same state:
 * canvas order, sibling order, enabled flags and canvas groups. Hits come back with the top-most
 * first, so the order of the list is part of what is tested. The first test covers which event
 * system counts as current, and the last a world with no input at all.
 */
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_event_system.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pulley {
namespace {

using testing::Box;
using testing::UiScene;

// Reduces hits to object names and keeps their order, so one comparison checks both which elements
// were hit and how they are stacked.
std::vector<std::string> HitNames(const std::vector<UiRaycastHit>& hits) {
    std::vector<std::string> names;
    for (const UiRaycastHit& hit : hits) {
        names.push_back(hit.graphic->Name());
    }
    return names;
}

TEST(UiEventSystem, IsAbsentUntilTheSceneHasOne) {
    // Asking a world that has no servers must give null rather than throw, so game code can ask
    // before any interface exists.
    World bare;
    EXPECT_EQ(UiEventSystem::Current(bare), nullptr) << "no interface server at all";

    UiScene scene;
    EXPECT_EQ(UiEventSystem::Current(scene.world), nullptr);
    GameObject& first = scene.AddEventSystem();
    EXPECT_EQ(UiEventSystem::Current(scene.world), first.GetComponent<UiEventSystem>());

    GameObject& second = scene.AddEventSystem();
    EXPECT_EQ(UiEventSystem::Current(scene.world), second.GetComponent<UiEventSystem>())
        << "the most recently enabled one";
    // Disabling the newest one hands the role back to the earlier one that is still enabled.
    second.GetComponent<UiEventSystem>()->SetEnabled(false);
    EXPECT_EQ(UiEventSystem::Current(scene.world), first.GetComponent<UiEventSystem>());

    scene.world.Destroy(first);
    // Destruction is checked after a frame has run. The second system is still disabled, so
    // nothing is left to take over.
    scene.Frame();
    EXPECT_EQ(UiEventSystem::Current(scene.world), nullptr);
}

// A level window: a progress bar across the top of the screen (y 1720..1920).
class PointerOverTest : public ::testing::Test {
protected:
    UiScene scene;
    // The scene is declared first because the event system, window and bar below are all created
    // in it and kept as references.
    UiEventSystem& events = *scene.AddEventSystem().GetComponent<UiEventSystem>();
    GameObject& window = scene.AddCanvas("LevelWindow");
    // Anchored at the top centre, the bar hangs down 200 pixels and is as wide as the 1080 pixel
    // screen.
    Image& bar =
        scene.AddImage("ProgressBar", window, Box({0.5f, 1.0f}, {0.0f, 0.0f}, {1080.0f, 200.0f}));
};

TEST_F(PointerOverTest, TheMouseIsPointerMinusOne) {
    // Height 1800 falls inside the bar's 1720 to 1920, and 900 in the second frame falls below it.
    scene.Frame([](InputState& s) { s.PointerMoved({540.0f, 1800.0f}); });
    EXPECT_TRUE(events.IsPointerOverElement(UiEventSystem::kMousePointerId));
    scene.Frame([](InputState& s) { s.PointerMoved({540.0f, 900.0f}); });
    EXPECT_FALSE(events.IsPointerOverElement(-1));
}

TEST_F(PointerOverTest, AFingerIsNamedByItsId) {
    // Both fingers go down in the same frame, so the answers must be kept apart by id and not
    // merged into one "something is touched".
    scene.Frame([](InputState& s) {
        s.Touch(0, TouchPhase::Began, {100.0f, 1800.0f}); // on the bar
        s.Touch(1, TouchPhase::Began, {100.0f, 300.0f});  // on the game
    });
    EXPECT_TRUE(events.IsPointerOverElement(0));
    EXPECT_FALSE(events.IsPointerOverElement(1));
    EXPECT_FALSE(events.IsPointerOverElement(7)) << "no such finger";
    EXPECT_FALSE(events.IsPointerOverElement(-1)) << "the mouse never moved onto the bar";

    // Game code that reacts to a finger being lifted still needs to know whether it was over the
    // interface, so the ended touch has to answer for this one frame.
    scene.Frame([](InputState& s) { s.Touch(0, TouchPhase::Ended, {100.0f, 1800.0f}); });
    EXPECT_TRUE(events.IsPointerOverElement(0)) << "an ended touch is still listed this frame";
}

TEST_F(PointerOverTest, AnswersAreFreshWithinTheFrame) {
    // Game code may ask before or after the interface has routed this frame's presses.
    scene.Frame([](InputState& s) { s.PointerMoved({540.0f, 1800.0f}); });
    // No frame runs between hiding the bar and asking again, so an answer stored when the frame
    // was processed would still say true.
    bar.GetGameObject().SetActive(false);
    EXPECT_FALSE(events.IsPointerOverElement(-1));
}

// The cases share one scene, so each one undoes its change before the next runs. Two kinds of
// transparency differ: a graphic whose own colour has alpha 0 still blocks, while a group with
// alpha 0 takes its graphics out of the hit test. Likewise a group that is not interactable still
// blocks, and only one that stops blocking raycasts lets the point through.
TEST_F(PointerOverTest, OnlyHitTestableGraphicsCount) {
    const Vector2 onBar{540.0f, 1800.0f};
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
        bool over;
    };
    // The group is added before the first case, so "as built" also shows that a group with default
    // settings blocks.
    CanvasGroup& group = window.AddComponent<CanvasGroup>();
    Canvas& canvas = *window.GetComponent<Canvas>();
    const std::vector<Case> cases = {
        {"as built", [] {}, [] {}, true},
        {"a transparent colour still blocks",
         [&] {
             bar.SetColor({1, 1, 1, 0});
         },
         [&] { bar.SetColor(Color(1.0f)); }, true},
        {"not a raycast target", [&] { bar.SetRaycastTarget(false); },
         [&] { bar.SetRaycastTarget(true); }, false},
        {"graphic switched off", [&] { bar.SetEnabled(false); }, [&] { bar.SetEnabled(true); },
         false},
        {"object inactive", [&] { bar.GetGameObject().SetActive(false); },
         [&] { bar.GetGameObject().SetActive(true); }, false},
        {"canvas switched off", [&] { canvas.SetEnabled(false); }, [&] { canvas.SetEnabled(true); },
         false},
        {"group lets rays through", [&] { group.SetBlocksRaycasts(false); },
         [&] { group.SetBlocksRaycasts(true); }, false},
        {"group fully transparent", [&] { group.SetAlpha(0.0f); }, [&] { group.SetAlpha(1.0f); },
         false},
        {"group not interactable still blocks", [&] { group.SetInteractable(false); },
         [&] { group.SetInteractable(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Asks by point instead of by pointer, so no input has to be fed between the cases.
        EXPECT_EQ(!events.RaycastAll(onBar).empty(), c.over);
        c.undo();
    }
}

// Three rules decide the order: a higher sort order wins, then the canvas that comes later in the
// scene, and within a canvas whatever is drawn later, with children after their parent and later
// siblings after earlier ones.
TEST(UiEventSystemRaycast, ListsHitsTopMostFirst) {
    UiScene scene;
    const UiEventSystem& events = *scene.AddEventSystem().GetComponent<UiEventSystem>();
    // Created first, but drawn last: the highest sort order.
    GameObject& popup = scene.AddCanvas("Popup", 5);
    scene.AddImage("PopupPanel", popup, RectLayout::Stretch());
    GameObject& hud = scene.AddCanvas("Hud", 0);
    Image& panel = scene.AddImage("HudPanel", hud, RectLayout::Stretch());
    scene.AddImage("Icon", panel.GetGameObject(), RectLayout::Stretch()); // child: above parent
    scene.AddImage("Badge", hud, RectLayout::Stretch());                  // later sibling: above
    // Same sort order as the hud, later in the scene: above it.
    GameObject& tips = scene.AddCanvas("Tips", 0);
    scene.AddImage("Tip", tips, Box({0.0f, 0.0f}, {0.0f, 0.0f}, {100.0f, 100.0f}));

    const std::vector<UiRaycastHit> hits = events.RaycastAll({50.0f, 50.0f});
    EXPECT_EQ(HitNames(hits),
              (std::vector<std::string>{"PopupPanel", "Tip", "Badge", "Icon", "HudPanel"}));
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].sortOrder, 5);
    EXPECT_EQ(hits[0].canvas->Name(), "Popup");
    // The tip and the badge are on different canvases with equal sort order. Depth therefore has
    // to keep counting from one canvas to the next; counting from zero in each would put the tip
    // lower.
    EXPECT_GT(hits[1].depth, hits[2].depth);

    EXPECT_EQ(HitNames(events.RaycastAll({500.0f, 500.0f})),
              (std::vector<std::string>{"PopupPanel", "Badge", "Icon", "HudPanel"}))
        << "the tip covers only the corner";

    // Moving the badge first among its siblings puts it below the panel and its icon.
    panel.GetGameObject().GetTransform().SetSiblingIndex(1);
    // With the panel at index 1 the badge drops to index 0. The icon moves up along with its
    // parent, because a subtree is drawn as one block among its siblings.
    EXPECT_EQ(HitNames(events.RaycastAll({500.0f, 500.0f})),
              (std::vector<std::string>{"PopupPanel", "Icon", "HudPanel", "Badge"}));
}

TEST(UiEventSystemRaycast, ANestedCanvasSwitchedOffHidesItsSubtree) {
    UiScene scene;
    const UiEventSystem& events = *scene.AddEventSystem().GetComponent<UiEventSystem>();
    GameObject& root = scene.AddCanvas("Root");
    GameObject& nested = scene.AddCanvas("Nested", 0, &root.GetTransform());
    scene.AddImage("Inside", nested, RectLayout::Stretch());
    EXPECT_EQ(HitNames(events.RaycastAll({10.0f, 10.0f})), (std::vector<std::string>{"Inside"}));
    // The root canvas stays on, so an empty result shows that each canvas on the way up counts and
    // not just the root.
    nested.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(events.RaycastAll({10.0f, 10.0f}).empty());
}

TEST(UiEventSystemRaycast, LabelsAreHitToo) {
    UiScene scene;
    const UiEventSystem& events = *scene.AddEventSystem().GetComponent<UiEventSystem>();
    GameObject& canvas = scene.AddCanvas("Canvas");
    GameObject& text = scene.world.CreateObject("Currency", &canvas.GetTransform());
    testing::ApplyLayout(text, Box({1.0f, 1.0f}, {0.0f, 0.0f}, {300.0f, 100.0f}));
    // The label is the only graphic on this object, so the hit can come from no image. Its box
    // spans x 780 to 1080 and y 1820 to 1920, which contains the point (1000, 1850).
    text.AddComponent<Label>().SetText("1250");
    EXPECT_EQ(HitNames(events.RaycastAll({1000.0f, 1850.0f})),
              (std::vector<std::string>{"Currency"}));
}

// The world is built by hand with just the interface server, since the shared scene helper
// supplies input as well. Questions about pointers must still get an answer: nothing is under the
// mouse, and the screen size reads as zero.
TEST(UiEventSystemRaycast, WithoutAnInputServerNoPointerIsOver) {
    World world;
    world.EmplaceServer<UiServer>(world);
    GameObject& object = world.CreateObject("EventSystem");
    const UiEventSystem& events = object.AddComponent<UiEventSystem>();
    EXPECT_FALSE(events.IsPointerOverElement(-1));
    EXPECT_EQ(world.GetServer<UiServer>().ScreenSizePixels(), Vector2(0.0f));
}

} // namespace
} // namespace pulley
