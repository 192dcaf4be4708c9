// A 3D object kept where an interface rectangle is, as the star effects follow the win window's
// star slots.
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"
#include "game/world_anchor.h"
#include "tests/engine/ui/ui_scene.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using pulley::testing::Box;

// SetUp builds the scene, Anchor ties the object to the rectangle and OnScreen projects its local
// points to pixels. Anchor must come before OnScreen, because anchored is null until then. The
// pointers refer to objects that live in the scene's world.
class WorldAnchorTest : public ::testing::Test {
protected:
    /// A camera at (1, 2, -10) looking down 15 degrees, and a 400 x 100 box left of the screen's
    /// centre; the anchored object carries markers at local x -2, 0 and +2.
    void SetUp() override {
        pulley::GameObject& eye = scene.world.CreateObject("Camera");
        // Away from the origin and tilted, so an anchor that ignored the camera's position or
        // pitch would miss the rectangle.
        eye.GetTransform().SetPosition({1.0f, 2.0f, -10.0f});
        eye.GetTransform().SetLocalEulerAngles({15.0f, 0.0f, 0.0f});
        camera = &eye.AddComponent<pulley::Camera>();
        camera->SetFieldOfView(50.0f);

        pulley::GameObject& canvas = scene.AddCanvas("Canvas");
        rect =
            &scene.AddImage("Row", canvas, Box({0.5f, 0.5f}, {-150.0f, 300.0f}, {400.0f, 100.0f}))
                 .GetGameObject()
                 .GetTransform();
        // Created last, because Anchor picks it as the last root object; another root made after
        // it would be taken instead.
        scene.world.CreateObject("Stars").AddComponent<WorldAnchor>();
    }
    void Anchor(float distance, float fieldOfView) {
        pulley::GameObject& object = *scene.world.RootObjects().back();
        // The 4 is the local width laid over the rectangle, which is why the tests look for its
        // edges at local x -2 and +2.
        object.GetComponent<WorldAnchor>()->Follow(
            *rect->GetGameObject().GetComponent<pulley::RectTransform>(), distance, 4.0f);
        camera->SetFieldOfView(fieldOfView);
        anchored = &object.GetTransform();
    }
    pulley::Vector2 OnScreen(pulley::Vector3 local) const {
        return camera->WorldToScreenPoint(anchored->TransformPoint(local), {1080.0f, 1920.0f});
    }

    pulley::testing::UiScene scene;
    // Declared after scene, whose world it uses: members are initialised in the order of
    // declaration.
    pulley::RenderServer& render = scene.world.EmplaceServer<pulley::RenderServer>(scene.world);
    pulley::Camera* camera = nullptr;
    pulley::Transform* rect = nullptr;
    pulley::Transform* anchored = nullptr;
};

TEST_F(WorldAnchorTest, ChildrenAlongLocalXCoverTheRectangleFromEdgeToEdge) {
    // The expected pixels are the same for all three pairs, so the object's size must change with
    // both distance and field of view to keep covering 400 pixels.
    for (const auto& [distance, fieldOfView] :
         std::vector<std::pair<float, float>>{{10.0f, 50.0f}, {4.0f, 65.0f}, {25.0f, 30.0f}}) {
        Anchor(distance, fieldOfView);
        // Anchor changes the field of view after calling Follow, so a frame runs before positions
        // are read.
        scene.Frame();
        // The box: centre (540 - 150, 960 + 300), 400 wide.
        EXPECT_LT(glm::length(OnScreen({0.0f, 0.0f, 0.0f}) - pulley::Vector2(390.0f, 1260.0f)),
                  0.5f)
            << "centre, at " << distance << " units, field of view " << fieldOfView;
        // Half the width left of the centre: 390 - 200 = 190, and the right edge is 390 + 200 =
        // 590.
        EXPECT_LT(glm::length(OnScreen({-2.0f, 0.0f, 0.0f}) - pulley::Vector2(190.0f, 1260.0f)),
                  0.5f)
            << "left edge";
        EXPECT_LT(glm::length(OnScreen({2.0f, 0.0f, 0.0f}) - pulley::Vector2(590.0f, 1260.0f)),
                  0.5f)
            << "right edge";
        // Points along one line of sight land on the same pixel, so the screen checks cannot tell
        // the depth; it is read in camera space.
        const pulley::Vector3 ahead = camera->WorldToCameraSpace(anchored->Position());
        EXPECT_NEAR(ahead.z, distance, 1e-3f) << "at the set distance along the view";
    }
}

TEST_F(WorldAnchorTest, WithoutAnActiveCameraNothingMoves) {
    Anchor(10.0f, 50.0f);
    camera->GetGameObject().SetActive(false);
    // Taken after the camera is switched off, and compared exactly, since neither the frame nor
    // the direct call to Place may write a position.
    const pulley::Vector3 before = anchored->Position();
    scene.Frame();
    EXPECT_FALSE(anchored->GetGameObject().GetComponent<WorldAnchor>()->Place());
    EXPECT_EQ(anchored->Position(), before);
}

} // namespace
