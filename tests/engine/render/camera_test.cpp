/*
 * Holds a camera's matrices, screen conversions, accepted ranges and layer masks against values
 * worked out by hand. MakeCamera places a camera in a RenderTestWorld, and Project sends a world
 * point through its view and projection matrices to normalised device coordinates (NDC). Screen
 * points and rays are checked in both directions, so a pixel turned into a ray must project back
 * to the same pixel. Tests that set no lens rely on the defaults: a 60 degree vertical view and a
 * near plane 0.3 ahead.
 */
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pulley {
namespace {

// For coordinates of a few units. Pixel positions get 1e-3 instead, because neighbouring floats
// near 200 are already about 1.5e-5 apart.
constexpr float kTolerance = 1e-5f;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

/// Clip-space point divided by w, plus w.
Vector4 Project(const Camera& camera, float aspect, Vector3 world) {
    // The view matrix applies first, then the projection. The point's w of 1 lets the view's
    // translation take effect.
    const Vector4 clip = camera.ProjectionMatrix(aspect) * camera.ViewMatrix() * Vector4(world, 1);
    // w is kept since it tells the projections apart: the distance ahead in perspective, 1 in
    // orthographic. Points in the camera's own plane have a perspective w of 0, so callers pass
    // points ahead of it.
    return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w};
}

// The camera belongs to an object in the stage's world, so the returned reference is good only
// while the stage lives.
Camera& MakeCamera(testing::RenderTestWorld& stage, Vector3 position = Vector3(0.0f),
                   Quaternion rotation = kQuaternionIdentity) {
    GameObject& object = stage.Object("Camera", position);
    object.GetTransform().SetRotation(rotation);
    return object.AddComponent<Camera>();
}

TEST(Camera, ProjectsAKnownPointInPerspective) {
    // Field of view 90 (tan 45 = 1), near 1, far 3, looking along +Z from the origin. The point
    // (1, 0.5, 2) is 2 ahead: NDC x = 1 / 2 = 0.5, y = 0.5 / 2 = 0.25; GL depth
    // (f + n) / (f - n) - 2fn / ((f - n) d) = 2 - 1.5 = 0.5; w is the distance ahead, 2.
    testing::RenderTestWorld stage;
    Camera& camera = MakeCamera(stage);
    camera.SetFieldOfView(90.0f);
    camera.SetClipPlanes(1.0f, 3.0f);

    const Vector4 ndc = Project(camera, 1.0f, Vector3(1.0f, 0.5f, 2.0f));
    EXPECT_NEAR(ndc.x, 0.5f, kTolerance);
    EXPECT_NEAR(ndc.y, 0.25f, kTolerance);
    EXPECT_NEAR(ndc.z, 0.5f, kTolerance);
    EXPECT_NEAR(ndc.w, 2.0f, kTolerance);
    // On a 100 x 100 screen: ((0.5 + 1) / 2 * 100, (0.25 + 1) / 2 * 100).
    ExpectNear(camera.WorldToScreenPoint(Vector3(1.0f, 0.5f, 2.0f), Vector2(100.0f)),
               Vector2(75.0f, 62.5f), "screen point");
    // By the depth formula above with d = 1: 2 - 6 / (2 * 1) = -1.
    EXPECT_NEAR(Project(camera, 1.0f, Vector3(0.0f, 0.0f, 1.0f)).z, -1.0f, kTolerance)
        << "the near plane is at NDC depth -1";
}

TEST(Camera, ACameraLookingAlongItsZSeesItsRightOnTheRightOfTheScreen) {
    // Turned 90 degrees about +Y the camera looks along world +X and its right is world -Z. The
    // point (2, 0, -1) is 2 ahead and 1 to its right: NDC x = 1 / 2 with a 90 degree view.
    testing::RenderTestWorld stage;
    Camera& camera = MakeCamera(stage, Vector3(0.0f), AngleAxis(90.0f, kVectorUp));
    camera.SetFieldOfView(90.0f);
    const Vector4 ndc = Project(camera, 1.0f, Vector3(2.0f, 0.0f, -1.0f));
    EXPECT_NEAR(ndc.x, 0.5f, kTolerance);
    EXPECT_NEAR(ndc.y, 0.0f, kTolerance);
    // Camera space counts ahead as positive z, here 2, whereas the view matrix gives points ahead
    // a negative z.
    ExpectNear(camera.WorldToCameraSpace(Vector3(2.0f, 0.0f, -1.0f)), Vector3(1.0f, 0.0f, 2.0f),
               "camera space: right, up, ahead");
    EXPECT_GT(Project(camera, 1.0f, Vector3(2.0f, 1.0f, 0.0f)).y, 0.0f) << "world up is up";
}

// Right stays +x and up stays +y while ahead becomes -z, so the matrix mirrors as well as turns:
// its 3x3 part has determinant -1. Checking all three axes catches a plain rotation, which could
// satisfy only two of them.
TEST(Camera, TheViewMatrixPutsTheCameraAtTheOriginLookingDownMinusZ) {
    testing::RenderTestWorld stage;
    const Quaternion yaw = AngleAxis(90.0f, kVectorUp);
    Camera& camera = MakeCamera(stage, Vector3(1.0f, 2.0f, 3.0f), yaw);
    const glm::mat4 view = camera.ViewMatrix();
    const Vector3 position(1.0f, 2.0f, 3.0f);
    const Vector3 forward = yaw * kVectorForward;
    const Vector3 right = yaw * kVectorRight;
    ExpectNear(Vector3(view * Vector4(position, 1)), Vector3(0.0f), "eye");
    ExpectNear(Vector3(view * Vector4(position + forward * 4.0f, 1)), Vector3(0, 0, -4), "ahead");
    ExpectNear(Vector3(view * Vector4(position + right * 2.0f, 1)), Vector3(2, 0, 0), "right");
    ExpectNear(Vector3(view * Vector4(position + kVectorUp, 1)), Vector3(0, 1, 0), "up");
}

TEST(Camera, ProjectsAKnownPointOrthographically) {
    // Size 5 (half height) on a 2:1 screen shows x in [-10, 10] and y in [-5, 5].
    testing::RenderTestWorld stage;
    Camera& camera = MakeCamera(stage);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    // x = 5 / (5 * 2) = 0.5 and y = 2.5 / 5 = 0.5. The depth of 10 has no influence on either, as
    // w stays 1.
    const Vector4 ndc = Project(camera, 2.0f, Vector3(5.0f, 2.5f, 10.0f));
    EXPECT_NEAR(ndc.x, 0.5f, kTolerance);
    EXPECT_NEAR(ndc.y, 0.5f, kTolerance);
    EXPECT_NEAR(ndc.w, 1.0f, kTolerance);
    // (0.5 + 1) / 2 = 0.75 of each side: 150 of 200 and 75 of 100.
    ExpectNear(camera.WorldToScreenPoint(Vector3(5.0f, 2.5f, 10.0f), Vector2(200.0f, 100.0f)),
               Vector2(150.0f, 75.0f), "screen point");

    // The pixel equal to the screen size is NDC (1, 1), the top right corner. In this projection
    // the pixel moves the ray's origin and leaves its direction alone.
    const Ray corner = camera.ScreenPointToRay(Vector2(200.0f, 100.0f), Vector2(200.0f, 100.0f));
    ExpectNear(corner.origin, Vector3(10.0f, 5.0f, 0.3f), "on the near plane at the corner");
    ExpectNear(corner.direction, kVectorForward, "orthographic rays run along forward");
}

TEST(Camera, ARayThroughTheScreenCentreIsTheCameraForward) {
    // Pitched down 30 degrees: forward = (0, -sin 30, cos 30) = (0, -0.5, 0.866025).
    testing::RenderTestWorld stage;
    Camera& camera = MakeCamera(stage, Vector3(1.0f, 2.0f, 3.0f), Euler(Vector3(30.0f, 0, 0)));
    // Half of 320 x 240 is NDC (0, 0), where neither the field of view nor the aspect can bend the
    // ray.
    const Ray ray = camera.ScreenPointToRay(Vector2(160.0f, 120.0f), Vector2(320.0f, 240.0f));
    ExpectNear(ray.direction, Vector3(0.0f, -0.5f, 0.866025f), "direction");
    ExpectNear(ray.direction, camera.GetTransform().Forward(), "direction is forward");
    // The origin is on the near plane, 0.3 ahead: (1, 2 - 0.15, 3 + 0.259808).
    ExpectNear(ray.origin, Vector3(1.0f, 1.85f, 3.259808f), "origin");
}

TEST(Camera, RaysThroughTheEdgesMatchTheFieldOfView) {
    // Vertical view 60 on a 2:1 screen: the top edge is tan 30 = 0.577350 up per unit ahead, the
    // right edge 2 tan 30 = 1.154701 across. The top-right corner's direction is
    // (1.154701, 0.577350, 1) / 1.632993 = (0.707107, 0.353553, 0.612372).
    testing::RenderTestWorld stage;
    Camera& camera = MakeCamera(stage);
    const Vector2 screen(200.0f, 100.0f);
    struct Case {
        Vector2 pixel;
        Vector3 direction;
        const char* where;
    };
    // Directions have unit length. Left centre, for example, is (-1.154701, 0, 1) divided by
    // sqrt(1 + 1.333333) = 1.527525. Pixel y grows upwards, so (0, 0) is the bottom left.
    const Case cases[] = {
        {{200.0f, 100.0f}, {0.707107f, 0.353553f, 0.612372f}, "top right"},
        {{0.0f, 0.0f}, {-0.707107f, -0.353553f, 0.612372f}, "bottom left"},
        {{100.0f, 100.0f}, {0.0f, 0.5f, 0.866025f}, "top centre: 30 degrees up"},
        {{0.0f, 50.0f}, {-0.755929f, 0.0f, 0.654654f}, "left centre: atan(1.154701)"},
    };
    for (const Case& c : cases) {
        const Ray ray = camera.ScreenPointToRay(c.pixel, screen);
        ExpectNear(ray.direction, c.direction, c.where);
        // Walking any distance along the ray must not change the pixel; 7 units is an arbitrary
        // choice.
        ExpectNear(camera.WorldToScreenPoint(ray.origin + ray.direction * 7.0f, screen), c.pixel,
                   c.where);
    }
}

// Each refused value would break the projection: a view of 180 degrees has an infinite tangent,
// equal clip planes divide by f - n = 0, and a near plane at 0 removes the 2fn term that carries
// depth. Both ends of the view's range are themselves excluded.
TEST(Camera, RefusesImpossibleLensesAndScreens) {
    testing::RenderTestWorld stage;
    Camera& camera = MakeCamera(stage);
    EXPECT_THROW(camera.SetFieldOfView(0.0f), std::invalid_argument);
    EXPECT_THROW(camera.SetFieldOfView(180.0f), std::invalid_argument);
    EXPECT_THROW(camera.SetOrthographicSize(0.0f), std::invalid_argument);
    EXPECT_THROW(camera.SetClipPlanes(0.0f, 10.0f), std::invalid_argument);
    EXPECT_THROW(camera.SetClipPlanes(5.0f, 5.0f), std::invalid_argument);
    EXPECT_THROW((void)camera.ProjectionMatrix(0.0f), std::invalid_argument);
    EXPECT_THROW((void)camera.ScreenPointToRay(Vector2(0.0f), Vector2(0.0f, 10.0f)),
                 std::invalid_argument);
    EXPECT_THROW((void)camera.WorldToScreenPoint(Vector3(0.0f), Vector2(10.0f, -1.0f)),
                 std::invalid_argument);
    // Shows that a setter which throws leaves the earlier value in place.
    EXPECT_EQ(camera.FieldOfView(), 60.0f) << "the default, unchanged by refused values";
}

TEST(Camera, TheCullingMaskSelectsLayers) {
    testing::RenderTestWorld stage;
    Camera& camera = MakeCamera(stage);
    EXPECT_TRUE(camera.DrawsLayer(31)) << "every layer by default";
    // Bit n of the mask stands for layer n, so this leaves layer 5 alone.
    camera.SetCullingMask(1u << 5);
    EXPECT_TRUE(camera.DrawsLayer(5));
    EXPECT_FALSE(camera.DrawsLayer(0));
    // Layers run from 0 to 31. A 32-bit mask has no bit 32, and shifting by 32 would be undefined
    // in C++, hence an exception rather than false.
    EXPECT_THROW((void)camera.DrawsLayer(32), std::out_of_range);
}

TEST(Camera, OverlayLayersAreThoseOfTheMaskThatTheCullingMaskDraws) {
    testing::RenderTestWorld stage;
    Camera& camera = MakeCamera(stage);
    EXPECT_EQ(camera.OverlayMask(), 0u);
    EXPECT_FALSE(camera.DrawsLayerOverInterface(6)) << "nothing over the interface by default";
    camera.SetOverlayMask((1u << 6) | (1u << 7));
    // Every layer but 7 is drawn. Layer 6 is then in both masks, 7 only in the overlay mask and 0
    // only in the culling mask, so just 6 passes.
    camera.SetCullingMask(~(1u << 7));
    EXPECT_TRUE(camera.DrawsLayerOverInterface(6));
    EXPECT_FALSE(camera.DrawsLayerOverInterface(7)) << "a culled layer is not drawn at all";
    EXPECT_FALSE(camera.DrawsLayerOverInterface(0));
    EXPECT_THROW((void)camera.DrawsLayerOverInterface(-1), std::out_of_range);
}

} // namespace
} // namespace pulley
