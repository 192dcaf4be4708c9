/*
 * Checks how anchors, pivot, size and offset turn into rectangles on a screen of a given size.
 * Each test builds a small scene under a canvas, then asks a box for its local rectangle, screen
 * rectangle, corners or a point test, passing the screen size with each question. Placement runs
 * from the root canvas down through the parents, so the later tests change one link of that chain:
 * scale, rotation, an object with no rectangle, a nested canvas or no canvas. Coordinates start at
 * the bottom-left with y pointing up, and expected values are worked out by hand.
 */
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pulley {
namespace {

using testing::Box;
using testing::UiScene;

// Compares with a tolerance because scaled and rotated placements pass through floating-point
// steps that need not land on whole numbers. Tests whose arithmetic stays exact compare with
// EXPECT_EQ instead.
void ExpectRectNear(const UiRect& actual, const UiRect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
    EXPECT_NEAR(actual.size.x, expected.size.x, tolerance);
    EXPECT_NEAR(actual.size.y, expected.size.y, tolerance);
}

// One layout with the pixel rectangle it must give on each of two screens. Both rectangles are a
// bottom-left corner followed by a size, not two corners.
struct LayoutCase {
    const char* what;
    RectLayout layout;
    UiRect onReferenceScreen; // 1080 x 1920: one unit per pixel, canvas 1080 x 1920
    UiRect onSmallScreen;     // 540 x 1200, matched by width: half a pixel per unit, canvas
                              // 1080 x 2400
};

// Leaves the anchors at their default, the parent's centre, and moves only the pivot. The anchored
// position therefore places the box's bottom-left corner rather than its middle.
RectLayout CentreAnchorCornerPivot() {
    RectLayout layout;
    layout.pivot = {0.0f, 0.0f};
    layout.anchoredPosition = {10.0f, -50.0f};
    layout.sizeDelta = {300.0f, 200.0f};
    return layout;
}

// With the anchors apart, sizeDelta is added to the span between them instead of being the size
// itself. The default centre pivot shares the -40 evenly, which gives 20 units of inset on each
// side.
RectLayout LowerHalfBand() {
    RectLayout layout;
    layout.anchorMin = {0.0f, 0.0f};
    layout.anchorMax = {1.0f, 0.5f};
    layout.sizeDelta = {-40.0f, -40.0f};
    return layout;
}

// Worked out by hand in canvas units, then multiplied by the pixels per unit.
const std::vector<LayoutCase> kLayoutCases = {
    {"top-right box: pivot at the canvas corner (1080, H) moved by (-20, -30), box 200 x 100 below "
     "and left of it",
     Box({1.0f, 1.0f}, {-20.0f, -30.0f}, {200.0f, 100.0f}),
     {{860.0f, 1790.0f}, {200.0f, 100.0f}},
     // canvas corner (1060, 2370) - (200, 100) = (860, 2270) units
     {{430.0f, 1135.0f}, {100.0f, 50.0f}}},
    {"lower-half band: anchors span the width and half the height, 20 units inset all round",
     LowerHalfBand(),
     {{20.0f, 20.0f}, {1040.0f, 920.0f}},
     // anchors 1080 x 1200 units, less 40: 1040 x 1160 from (20, 20)
     {{10.0f, 10.0f}, {520.0f, 580.0f}}},
    {"centre anchor, corner pivot: pivot at the centre moved by (10, -50) is the box's "
     "bottom-left",
     CentreAnchorCornerPivot(),
     {{550.0f, 910.0f}, {300.0f, 200.0f}},
     // centre (540, 1200) + (10, -50) = (550, 1150) units
     {{275.0f, 575.0f}, {150.0f, 100.0f}}},
};

TEST(RectTransform, PlacesAnchoredBoxesOnTwoScreenSizes) {
    // A portrait canvas matched by width keeps the layout's proportions across the width of any
    // phone: the same boxes on the reference screen and on a smaller, relatively taller one.
    for (const LayoutCase& c : kLayoutCases) {
        // Each row gets its own scene, so no box is affected by an earlier one, and the trace
        // names the row when a check fails.
        SCOPED_TRACE(c.what);
        UiScene scene;
        GameObject& canvas = scene.AddCanvas("Canvas");
        const RectTransform& rect = *scene.AddImage("Box", canvas, c.layout).GetRectTransform();
        // The same box is asked about two screens in a row, so its answer has to follow the size
        // passed in and not one remembered from the first call.
        ExpectRectNear(rect.ScreenRect({1080, 1920}), c.onReferenceScreen);
        ExpectRectNear(rect.ScreenRect({540, 1200}), c.onSmallScreen);
    }
}

TEST(RectTransform, LocalRectSurroundsThePivot) {
    UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    const RectTransform& rect =
        *scene.AddImage("Box", canvas, CentreAnchorCornerPivot()).GetRectTransform();
    // Local space has its origin at the pivot, so the rectangle starts at minus pivot times size.
    // A (0, 0) pivot starts it at the origin, and the (10, -50) offset does not show here because
    // it belongs to the parent's space.
    EXPECT_EQ(rect.LocalRect({1080, 1920}), (UiRect{{0.0f, 0.0f}, {300.0f, 200.0f}}));
    RectLayout centred;
    centred.sizeDelta = {300.0f, 200.0f};
    const RectTransform& other = *scene.AddImage("Centred", canvas, centred).GetRectTransform();
    // The default pivot (0.5, 0.5) of a 300 x 200 box puts the minimum at (-150, -100).
    EXPECT_EQ(other.LocalRect({1080, 1920}), (UiRect{{-150.0f, -100.0f}, {300.0f, 200.0f}}));
}

TEST(RectTransform, ChildrenLayOutInsideTheirParent) {
    UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    // Parent: 400 x 200 centred on (540, 960), so it spans (340, 860) to (740, 1060).
    RectLayout panel;
    panel.sizeDelta = {400.0f, 200.0f};
    GameObject& parent = scene.AddImage("Panel", canvas, panel).GetGameObject();
    // Child: the parent inset by 10 on every side, then moved 5 to the right.
    RectLayout inset = RectLayout::Stretch();
    inset.sizeDelta = {-20.0f, -20.0f};
    inset.anchoredPosition = {5.0f, 0.0f};
    const RectTransform& child = *scene.AddImage("Inset", parent, inset).GetRectTransform();
    // The child is 400 - 20 by 200 - 20, so 380 x 180. Its centre moves from 540 to 545, which
    // puts the left edge at 545 - 190 = 355 and the bottom at 960 - 90 = 870.
    EXPECT_EQ(child.ScreenRect({1080, 1920}), (UiRect{{355.0f, 870.0f}, {380.0f, 180.0f}}));
}

TEST(RectTransform, HonoursTheTransformScaleAboutThePivot) {
    // Windows pop in by scale: the panel shrinks towards its pivot, and its children with it.
    UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    GameObject& panel =
        scene.AddImage("Panel", canvas, Box({0.5f, 0.0f}, {0.0f, 100.0f}, {400.0f, 200.0f}))
            .GetGameObject();
    const RectTransform& child =
        *scene.AddImage("Fill", panel, RectLayout::Stretch()).GetRectTransform();
    const RectTransform& rect = *panel.GetComponent<RectTransform>();
    ExpectRectNear(rect.ScreenRect({1080, 1920}), {{340.0f, 100.0f}, {400.0f, 200.0f}});

    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    // Pivot (bottom centre) stays at (540, 100); the box halves to 200 x 100.
    ExpectRectNear(rect.ScreenRect({1080, 1920}), {{440.0f, 100.0f}, {200.0f, 100.0f}});
    // The child has no scale of its own; it halves because it is placed inside the already scaled
    // panel.
    ExpectRectNear(child.ScreenRect({1080, 1920}), {{440.0f, 100.0f}, {200.0f, 100.0f}});
    // The scaled box spans x 440 to 640, so 450 is inside, while 350 lies only in the old span of
    // 340 to 740.
    EXPECT_TRUE(rect.ContainsScreenPoint({450.0f, 150.0f}, {1080, 1920}));
    EXPECT_FALSE(rect.ContainsScreenPoint({350.0f, 150.0f}, {1080, 1920}))
        << "inside the unscaled box only";

    // A zero scale cannot be inverted to carry a screen point back into the box, so the answer has
    // to be a plain false.
    panel.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(rect.ContainsScreenPoint({540.0f, 100.0f}, {1080, 1920}))
        << "a collapsed box holds nothing, not even its pivot";
}

// For a turned box ScreenRect gives the upright bounds, while ContainsScreenPoint has to follow
// the box itself.
TEST(RectTransform, HonoursTheTransformRotation) {
    UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    RectLayout layout;
    layout.sizeDelta = {200.0f, 100.0f};
    Image& image = scene.AddImage("Tilted", canvas, layout);
    image.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    const RectTransform& rect = *image.GetRectTransform();
    // A quarter turn stands the 200 x 100 box on end around the screen centre (540, 960).
    ExpectRectNear(rect.ScreenRect({1080, 1920}), {{490.0f, 860.0f}, {100.0f, 200.0f}});
    // The point is 80 above the centre, which lies along the turned box's long side with its reach
    // of 100. The next point is 80 to the right, beyond the short side's reach of 50.
    EXPECT_TRUE(rect.ContainsScreenPoint({540.0f, 1040.0f}, {1080, 1920}));
    EXPECT_FALSE(rect.ContainsScreenPoint({620.0f, 960.0f}, {1080, 1920}))
        << "inside the unrotated box only";
    // Corners start at the local bottom-left (-100, -50), which the turn carries to (590, 860).
    const auto corners = rect.ScreenCorners({1080, 1920});
    // A quarter turn anticlockwise maps (x, y) to (-y, x), so (-100, -50) becomes (50, -100), and
    // adding the centre (540, 960) gives (590, 860).
    EXPECT_NEAR(corners[0].x, 590.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 860.0f, 1e-3f);
}

TEST(RectTransform, EdgesAreHalfOpen) {
    // Two buttons side by side never both hold the point on their shared edge.
    UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    const RectTransform& rect =
        *scene.AddImage("Box", canvas, Box({0.0f, 0.0f}, {100.0f, 100.0f}, {200.0f, 100.0f}))
             .GetRectTransform();
    // The box covers x 100 to 300 and y 100 to 200. The left and bottom edges belong to it, the
    // right and top edges do not, so a neighbour starting at x = 300 takes that edge alone.
    EXPECT_TRUE(rect.ContainsScreenPoint({100.0f, 100.0f}, {1080, 1920}));
    EXPECT_FALSE(rect.ContainsScreenPoint({300.0f, 150.0f}, {1080, 1920}));
    EXPECT_FALSE(rect.ContainsScreenPoint({200.0f, 200.0f}, {1080, 1920}));
    EXPECT_FALSE(rect.ContainsScreenPoint({99.5f, 150.0f}, {1080, 1920}));
}

TEST(RectTransform, AnObjectWithoutOneFillsItsParent) {
    UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    GameObject& panel =
        scene.AddImage("Panel", canvas, Box({0.0f, 0.0f}, {10.0f, 20.0f}, {300.0f, 400.0f}))
            .GetGameObject();
    // The group is created without a RectTransform, so its placement has to come from the panel:
    // the same 300 x 400 area at (10, 20).
    GameObject& group = scene.world.CreateObject("Group", &panel.GetTransform());
    EXPECT_EQ(PlaceOnScreen(group.GetTransform(), {1080, 1920}).ScreenBounds(),
              (UiRect{{10.0f, 20.0f}, {300.0f, 400.0f}}));
}

TEST(RectTransform, TheRootCanvasCoversTheScreenWhateverItsTransform) {
    UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    // If the root's own transform counted, the stretched child would come out three times too
    // large and shifted by 100. The root's area must come from the screen size alone.
    canvas.GetTransform().SetLocalScale({3.0f, 3.0f, 1.0f});
    canvas.GetTransform().SetLocalPosition({100.0f, 100.0f, 0.0f});
    const RectTransform& rect =
        *scene.AddImage("Full", canvas, RectLayout::Stretch()).GetRectTransform();
    EXPECT_EQ(rect.ScreenRect({1080, 1920}), (UiRect{{0.0f, 0.0f}, {1080.0f, 1920.0f}}));
    EXPECT_EQ(rect.ScreenRect({540, 1200}), (UiRect{{0.0f, 0.0f}, {540.0f, 1200.0f}}));
}

TEST(RectTransform, ANestedCanvasIsLaidOutLikeAnyChild) {
    UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    GameObject& nested = scene.AddCanvas("Nested", 5, &canvas.GetTransform());
    // Only the root canvas takes the screen's size. The nested one keeps its 100 x 100 box, and
    // its child fills that box rather than the screen.
    testing::ApplyLayout(nested, Box({0.0f, 0.0f}, {0.0f, 0.0f}, {100.0f, 100.0f}));
    const RectTransform& child =
        *scene.AddImage("Fill", nested, RectLayout::Stretch()).GetRectTransform();
    EXPECT_EQ(child.ScreenRect({1080, 1920}), (UiRect{{0.0f, 0.0f}, {100.0f, 100.0f}}));
}

TEST(RectTransform, NeedsACanvasAbove) {
    UiScene scene;
    GameObject& loose = scene.world.CreateObject("Loose");
    const RectTransform& rect = loose.AddComponent<RectTransform>();
    // Adding the component to a loose object is allowed; the error comes only when a screen
    // position is asked for, since no canvas gives a size to start from. The cast shows that the
    // result is dropped on purpose.
    EXPECT_THROW((void)rect.ScreenRect({1080, 1920}), std::logic_error);
}

TEST(RectTransform, RejectsNonFiniteValues) {
    UiScene scene;
    // No canvas is needed here, because the setters check and store values without working out any
    // placement.
    RectTransform& rect = scene.world.CreateObject("Box").AddComponent<RectTransform>();
    EXPECT_THROW(rect.SetAnchoredPosition({NAN, 0.0f}), std::invalid_argument);
    EXPECT_THROW(rect.SetSizeDelta({0.0f, INFINITY}), std::invalid_argument);
    EXPECT_THROW(rect.SetAnchorMin({NAN, NAN}), std::invalid_argument);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(0.0f)) << "left unchanged";
    // Each single-axis setter must keep the other axis, so the x of 300 survives the change of y.
    rect.SetAnchoredPositionX(300.0f);
    rect.SetAnchoredPositionY(-20.0f);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(300.0f, -20.0f));
}

} // namespace
} // namespace pulley
