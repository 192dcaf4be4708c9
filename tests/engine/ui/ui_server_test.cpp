/*
 * Checks the draw list UiServer builds from a scene: which graphics are in it, in what order, and
 * with what colour and screen rectangle. The drawing tests set up canvases and images through
 * UiScene and then read DrawList without stepping a frame, so the list has to reflect the objects
 * as they stand at the call. The last test uses a bare World instead, because it needs one that
 * has no UiServer.
 */
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_server.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pulley {
namespace {

using testing::Box;

// Reduces the list to object names, back to front, so one comparison covers both presence and
// order.
std::vector<std::string> DrawnNames(const UiServer& ui) {
    std::vector<std::string> names;
    for (const UiDrawItem& item : ui.DrawList()) {
        names.push_back(item.graphic->Name());
    }
    return names;
}

TEST(UiServer, DrawsBackToFrontWithTheColoursToShow) {
    testing::UiScene scene;
    GameObject& window = scene.AddCanvas("Window");
    window.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Image& panel = scene.AddImage("Panel", window, RectLayout::Stretch());
    panel.SetColor({1.0f, 0.5f, 0.25f, 1.0f});
    panel.SetRendererAlpha(0.5f);
    scene.AddImage("Star", panel.GetGameObject(), Box({0.0f, 0.0f}, {0.0f, 0.0f}, {50.0f, 50.0f}));

    const std::vector<UiDrawItem> items = scene.ui.DrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic->Name(), "Panel");
    // Colour x rendered alpha 0.5 x group alpha 0.5.
    EXPECT_EQ(items[0].color, Color(1.0f, 0.5f, 0.25f, 0.25f));
    EXPECT_EQ(items[0].placement.ScreenBounds(), (UiRect{{0.0f, 0.0f}, {1080.0f, 1920.0f}}));
    EXPECT_EQ(items[1].graphic->Name(), "Star");
    // The group's alpha reaches the child but the panel's renderer alpha does not: 1 x 0.5 = 0.5,
    // where inheriting both would give 0.25.
    EXPECT_EQ(items[1].color, Color(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_EQ(items[1].placement.ScreenBounds(), (UiRect{{0.0f, 0.0f}, {50.0f, 50.0f}}));
    EXPECT_EQ(items[1].canvas->Name(), "Window");
}

TEST(UiServer, SwitchingAGraphicOffLeavesItsChildren) {
    testing::UiScene scene;
    GameObject& window = scene.AddCanvas("Window");
    Image& panel = scene.AddImage("Panel", window, RectLayout::Stretch());
    scene.AddImage("Star", panel.GetGameObject(), RectLayout::Stretch());
    // This switches off the image component only; its object stays active, so the child is still
    // visited.
    panel.SetEnabled(false);
    EXPECT_EQ(DrawnNames(scene.ui), (std::vector<std::string>{"Star"}));
    panel.GetGameObject().SetActive(false);
    EXPECT_TRUE(DrawnNames(scene.ui).empty()) << "an inactive object hides its subtree";
}

TEST(UiServer, AClosedCanvasIsNotDrawnAndComesBackInItsPlace) {
    testing::UiScene scene;
    GameObject& first = scene.AddCanvas("First");
    scene.AddImage("A", first, RectLayout::Stretch());
    GameObject& second = scene.AddCanvas("Second");
    scene.AddImage("B", second, RectLayout::Stretch());
    // Disabling the canvas component takes its images out of the list although they stay enabled
    // themselves.
    first.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(DrawnNames(scene.ui), (std::vector<std::string>{"B"}));
    // Re-enabling does not move the canvas on top: equal sort orders keep the scene's order.
    first.GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(DrawnNames(scene.ui), (std::vector<std::string>{"A", "B"}));
}

TEST(UiServer, ReadsTheScreenFromTheInputState) {
    // A size other than the canvases' 1080 x 1920 reference, so bounds left in canvas units would
    // not match the pixels expected below.
    testing::UiScene scene(720, 1280);
    EXPECT_EQ(scene.ui.ScreenSizePixels(), Vector2(720.0f, 1280.0f));
    GameObject& canvas = scene.AddCanvas("Canvas");
    scene.AddImage("Full", canvas, RectLayout::Stretch());
    EXPECT_EQ(scene.ui.DrawList()[0].placement.ScreenBounds(),
              (UiRect{{0.0f, 0.0f}, {720.0f, 1280.0f}}));
}

TEST(UiServer, RequireNamesWhoNeedsIt) {
    World world;
    try {
        UiServer::Require(world, "The level window");
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("The level window needs a UiServer"),
                  std::string::npos);
    }
}

} // namespace
} // namespace pulley
