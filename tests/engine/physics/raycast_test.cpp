// PhysicsServer::Raycast.
#include "engine/physics/physics_server.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace pulley {
namespace {

using testing::PhysicsFixture;

// Three unit boxes along +Z at z = 2, 4 and 6 (faces toward the origin at 1.5, 3.5, 5.5).
class Row {
public:
    // Box i gets its centre at z = 2(i + 1) and layer i + 1, so boxes[2] is at z = 6 on layer 3
    // and no box is on layer 0. The pointers are borrowed from the scene, which has to outlive the
    // row.
    explicit Row(PhysicsFixture& scene) {
        for (int i = 0; i < 3; ++i) {
            GameObject& box = scene.Object("Box" + std::to_string(i), {0.0f, 0.0f, 2.0f * (i + 1)});
            box.SetLayer(i + 1);
            boxes[i] = &box.AddComponent<BoxCollider>();
        }
    }
    BoxCollider* boxes[3] = {};
};

// The direction has unit length and the origin is at zero, so a hit's distance equals the z of its
// point.
const Ray kForward{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

TEST(Raycast, HitsTheNearestCollider) {
    PhysicsFixture scene;
    Row row(scene);
    auto hit = scene.physics.Raycast(kForward);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, row.boxes[0]);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
}

TEST(Raycast, HonoursTheLayerMask) {
    PhysicsFixture scene;
    Row row(scene);
    // Layers 1, 2, 3 hold the boxes; masking out layer 1 finds the second box.
    auto hit = scene.physics.Raycast(kForward, 100.0f, (1u << 2) | (1u << 3));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, row.boxes[1]);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    // No box is on layer 0, so the ray passes all three and the result is an empty optional.
    EXPECT_FALSE(scene.physics.Raycast(kForward, 100.0f, 1u << 0).has_value());
}

TEST(Raycast, StopsAtTheMaximumDistance) {
    PhysicsFixture scene;
    Row row(scene);
    // 1.4 and 1.6 lie on either side of the first face at 1.5, so the limit is measured to the
    // surface and not to the box's centre at 2.
    EXPECT_FALSE(scene.physics.Raycast(kForward, 1.4f).has_value());
    EXPECT_TRUE(scene.physics.Raycast(kForward, 1.6f).has_value());
}

TEST(Raycast, ReportsTriggersUnlessAskedNotTo) {
    PhysicsFixture scene;
    Row row(scene);
    row.boxes[0]->SetTrigger(true);
    auto withTriggers = scene.physics.Raycast(kForward);
    ASSERT_TRUE(withTriggers.has_value());
    EXPECT_EQ(withTriggers->collider, row.boxes[0]);
    // A trigger is reported by default; with Ignore the ray goes on through it and finds the solid
    // box behind.
    auto solidOnly = scene.physics.Raycast(kForward, 100.0f, kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(solidOnly.has_value());
    EXPECT_EQ(solidOnly->collider, row.boxes[1]);
}

TEST(Raycast, SeesChangesMadeSinceTheLastStep) {
    PhysicsFixture scene;
    Row row(scene);
    // The boxes go through one step first and are changed afterwards with no further step, so a
    // query answered from the last step's poses would still report 1.5.
    scene.step.Frame();
    row.boxes[0]->GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
    row.boxes[1]->SetEnabled(false);
    auto hit = scene.physics.Raycast(kForward);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 0.5f, 1e-4f);
    // The mask leaves out the moved box on layer 1, and the box on layer 2 is disabled, so only
    // the one on layer 3 can answer.
    auto masked = scene.physics.Raycast(kForward, 100.0f, 1u << 2 | 1u << 3);
    ASSERT_TRUE(masked.has_value());
    EXPECT_EQ(masked->collider, row.boxes[2]);
}

TEST(Raycast, ScalesShapesWithTheirObjects) {
    PhysicsFixture scene;
    GameObject& ball = scene.Object("Ball", {0.0f, 0.0f, 5.0f});
    ball.GetTransform().SetLocalScale({1.0f, 3.0f, 2.0f});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f); // radius 0.5 * 3 (the largest axis)
    auto hit = scene.physics.Raycast(kForward);
    ASSERT_TRUE(hit.has_value());
    // The world radius is 1.5, so the near side is at 5 - 1.5 = 3.5. Scaling by the z axis alone
    // would give radius 1 and a distance of 4.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
}

TEST(Raycast, RejectsBadRays) {
    PhysicsFixture scene;
    EXPECT_THROW(scene.physics.Raycast({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}),
                 std::invalid_argument);
    EXPECT_THROW(scene.physics.Raycast(kForward, -1.0f), std::invalid_argument);
    // NaN compares false with everything, so a plain "less than zero" check would let it through.
    EXPECT_THROW(scene.physics.Raycast(kForward, std::numeric_limits<float>::quiet_NaN()),
                 std::invalid_argument);
}

} // namespace
} // namespace pulley
