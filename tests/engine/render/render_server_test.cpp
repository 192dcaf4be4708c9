/*
 * Exercises the render server through small worlds: which camera is active, which components it
 * lists, the order renderers are drawn in, and where in a frame the trails and the camera brain
 * run. Tests add components to objects of a RenderTestWorld and query the server at once, or step
 * a frame first where the result depends on frame phases or deferred destruction. The lists hold
 * pointers, so expectations compare identity and order. The last two tests build a bare World
 * instead, to cover components without a server and a server that ends before its world.
 */
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_server.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/virtual_camera.h"
#include "tests/engine/render/render_test_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace pulley {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts each camera on an object of its own, so the order of calls is the order of creation that
// decides a tie in depth.
Camera& CameraAt(testing::RenderTestWorld& stage, const char* name, float depth) {
    auto& camera = stage.Object(name).AddComponent<Camera>();
    camera.SetDepth(depth);
    return camera;
}

TEST(RenderServer, TheActiveCameraIsTheDeepestEnabledOneWithoutABrain) {
    testing::RenderTestWorld stage;
    EXPECT_EQ(stage.Render().ActiveCamera(), nullptr);
    Camera& main = CameraAt(stage, "Main", 0.0f);
    Camera& tutorial = CameraAt(stage, "Tutorial", 5.0f);
    Camera& twin = CameraAt(stage, "Twin", 5.0f);
    EXPECT_EQ(stage.Render().ActiveCamera(), &tutorial) << "highest depth; a tie keeps the first";

    // Neither this switch nor the deactivation below is followed by a frame, so the server has to
    // take the current state into account at every query.
    tutorial.SetEnabled(false);
    EXPECT_EQ(stage.Render().ActiveCamera(), &twin);
    twin.GetGameObject().SetActive(false);
    EXPECT_EQ(stage.Render().ActiveCamera(), &main);
    // Tutorial and Twin still exist at this point; the depth list leaves out a disabled component
    // and one on an inactive object alike.
    EXPECT_THAT(stage.Render().CamerasByDepth(), ElementsAre(&main));
}

TEST(RenderServer, ABrainMakesItsCameraTheActiveOneWhateverTheDepths) {
    testing::RenderTestWorld stage;
    Camera& main = CameraAt(stage, "Main", 0.0f);
    // The brain goes on the camera with depth 0, so by depth alone Tutorial at 5 would win the
    // check below.
    auto& brain = main.GetGameObject().AddComponent<CameraBrain>();
    Camera& tutorial = CameraAt(stage, "Tutorial", 5.0f);
    EXPECT_EQ(stage.Render().ActiveCamera(), &main);
    // A disabled brain counts as no brain, and the choice falls back to depth: 5 beats 0.
    brain.SetEnabled(false);
    EXPECT_EQ(stage.Render().ActiveCamera(), &tutorial);
    // The list runs from the lowest depth to the highest, here 0 and then 5.
    EXPECT_THAT(stage.Render().CamerasByDepth(), ElementsAre(&main, &tutorial));
}

TEST(RenderServer, EnumeratesWhatTheBackendDrawsUntilItIsRemoved) {
    testing::RenderTestWorld stage;
    auto& box = stage.Object("Box").AddComponent<MeshRenderer>();
    auto& cabin = stage.Object("Cabin").AddComponent<SkinnedMeshRenderer>();
    auto& trail = stage.Object("Trail").AddComponent<TrailRenderer>();
    auto& smoke = stage.Object("Smoke").AddComponent<ParticleSystem>();
    auto& regular = stage.Object("Regular").AddComponent<VirtualCamera>();
    RenderServer& render = stage.Render();

    // Renderers() gathers meshes, skinned meshes and trails in order of creation. The trail is
    // also in a list of its own, while the particle system is not among the renderers.
    EXPECT_THAT(render.Renderers(), ElementsAre(&box, &cabin, &trail));
    EXPECT_THAT(render.TrailRenderers(), ElementsAre(&trail));
    EXPECT_THAT(render.ParticleSystems(), ElementsAre(&smoke));
    EXPECT_THAT(render.VirtualCameras(), ElementsAre(&regular));

    // Two ways of removal are covered: destroying a whole object, and destroying one component
    // whose object stays.
    stage.GetWorld().Destroy(cabin.GetGameObject());
    stage.GetWorld().Destroy(trail);
    EXPECT_EQ(render.Renderers().size(), 3u) << "removal waits for the end of the frame";
    stage.Frame();
    EXPECT_THAT(render.Renderers(), ElementsAre(&box));
    EXPECT_THAT(render.TrailRenderers(), IsEmpty());
}

TEST(RenderServer, DrawOrderSortsByLayerThenOpaqueFirstThenOrder) {
    testing::RenderTestWorld stage;
    auto glass = [&] {
        Material material("glass");
        material.SetBlendMode(MaterialBlendMode::Transparent);
        return stage.Render().Materials().Add(std::move(material));
    }();
    // Opaque renderers get no material here, so the expected order also shows that a renderer
    // without one sorts as opaque.
    const auto make = [&](const char* name, int layer, int order, bool transparent) -> Renderer& {
        auto& renderer = stage.Object(name).AddComponent<MeshRenderer>();
        renderer.SetSortingLayer(layer);
        renderer.SetSortingOrder(order);
        if (transparent) {
            renderer.SetSharedMaterial(glass);
        }
        return renderer;
    };
    Renderer& overlay = make("Overlay", 1, 0, false);
    // Order -5 is the lowest of all, yet Window is drawn after the floor and the walls, because
    // within layer 0 opaque against transparent is compared before the order. Overlay is opaque
    // but still comes last, because layer 1 is compared first of all.
    Renderer& window = make("Window", 0, -5, true);
    // WallB and WallA tie on layer, opacity and order. The one created first stays first, so the
    // sort must keep equal entries in place.
    Renderer& wallB = make("WallB", 0, 2, false);
    Renderer& wallA = make("WallA", 0, 2, false);
    Renderer& floor = make("Floor", 0, 1, false);
    // Order 0 would put Hidden ahead of Floor at 1, so its absence from the result shows that
    // disabled renderers are filtered out.
    Renderer& hidden = make("Hidden", 0, 0, false);
    hidden.SetEnabled(false);

    EXPECT_THAT(stage.Render().DrawOrder(), ElementsAre(&floor, &wallB, &wallA, &window, &overlay));
}

// Moves its object in Update, as gameplay does.
class Mover : public Behaviour {
public:
    Vector3 target{0.0f};

protected:
    // Writes the position again in every frame, so anything meant to override it has to run in a
    // later phase.
    void Update() override { GetTransform().SetPosition(target); }
};

TEST(RenderServer, EffectsSeeThePlacementOfUpdatesAndTweensOfTheSameFrame) {
    testing::RenderTestWorld stage;
    GameObject& hand = stage.Object("Hand");
    auto& trail = hand.AddComponent<TrailRenderer>();
    auto& mover = hand.AddComponent<Mover>();
    mover.target = Vector3(1.0f, 0.0f, 0.0f);
    stage.Frame(); // Start runs before Update, so the first frame already moves
    ASSERT_EQ(trail.PointCount(), 1u);
    // The first point lies at the target and not at the origin, so the trail is sampled after
    // Update.
    EXPECT_EQ(trail.Points()[0].position, Vector3(1.0f, 0.0f, 0.0f));

    // A tween-phase callback (as the tween server would run) moves it further the same frame.
    stage.GetWorld().AddPhaseCallback(FramePhase::Tweens, "test tween",
                                      [&] { hand.GetTransform().SetPosition(Vector3(0, 3, 0)); });
    // Within this frame Update first puts the hand back at (1, 0, 0), then the callback moves it
    // to (0, 3, 0). The newest point shows the second value, so trails are sampled after both.
    stage.Frame();
    EXPECT_EQ(trail.Points().back().position, Vector3(0.0f, 3.0f, 0.0f));
}

TEST(RenderServer, TheBrainPlacesTheCameraAfterTheAnimationPhase) {
    testing::RenderTestWorld stage;
    auto& camera = stage.Object("Main").AddComponent<Camera>();
    camera.GetGameObject().AddComponent<CameraBrain>();
    auto& regular = stage.Object("Regular").AddComponent<VirtualCamera>();
    stage.GetWorld().AddPhaseCallback(FramePhase::Animation, "test animator", [&] {
        // Runs inside the frame. A brain that ran before this phase would still read the origin
        // and leave the camera there.
        regular.GetTransform().SetPosition(Vector3(0.0f, 0.0f, -7.0f));
    });
    stage.Frame();
    EXPECT_EQ(camera.GetTransform().Position(), Vector3(0.0f, 0.0f, -7.0f));
}

TEST(RenderServer, ComponentsWithoutAServerArePlainData) {
    World bare;
    auto& camera = bare.CreateObject("Camera").AddComponent<Camera>();
    // Pixel 50 of 100 on both axes is the centre of the screen, so the ray of an unrotated camera
    // points straight along +z.
    const Ray ray = camera.ScreenPointToRay(Vector2(50.0f), Vector2(100.0f));
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-6f);
    auto& trail = bare.CreateObject("Trail").AddComponent<TrailRenderer>();
    bare.Step(0.125, 0.125);
    EXPECT_EQ(trail.PointCount(), 0u) << "nothing runs it";
}

TEST(RenderServer, ADroppedServerLeavesNoPhaseCallbackBehind) {
    // The world is declared outside the inner block and so outlives the server, whose destructor
    // has to unregister its callbacks before the step.
    World world;
    { RenderServer side(world); }
    // A callback left behind would run on freed memory here, which AddressSanitizer reports.
    world.Step(0.125, 0.125);
    EXPECT_EQ(world.GetClock().FrameCount(), 1);
}

} // namespace
} // namespace pulley
