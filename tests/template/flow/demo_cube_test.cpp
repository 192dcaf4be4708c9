/*
 * A pooled cube is followed from its appearing, through a tap or debug option, to its return to
 * the pool, together with the currency, haptics and explosion effect that a click causes. Taps go
 * through the real path: a world point is projected to the screen, the input is fed that point,
 * and frames are stepped until the press is handled. The appearing takes 1.25 s and a frame 0.125
 * s, so the number of frames before a tap decides whether it counts. The last test covers the pool
 * manager itself in a world of its own.
 */
#include "engine/device/device_server.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_server.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_server.h"
#include "engine/ui/debug_options.h"
#include "template/flow/demo_cube.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_pool_manager.h"
#include "template/flow/demo_ui_manager.h"
#include "template/flow/pool_impl.h"
#include "template/flow/template_graph.h"
#include "template/input/template_utils.h"
#include "template/progress/currency.h"
#include "tests/template/flow/flow_world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate::Demo {
namespace {

using testing::FlowSceneSpec;
using testing::FlowWorld;

const pulley::Vector3 kTarget(0.0f, 2.0f, 0.0f);

/// The first scene without the level flow, its graphs and pools set up by hand, and one cube
/// picked from the pool and set appearing at kTarget.
class DemoCubeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.AddContent("camera");
        scene.AddContent("interface");
        scene.AddContent("flow");
        scene.AddMaterials("demo_cube");
        scene.Add("levels/a", testing::InertLevelJson("LevelA", 30, 10));
        // The false leaves the level flow out, so no start-up code runs the graph and pool steps
        // below a first time.
        scene.AddScene("first", testing::FlowSceneJson(FlowSceneSpec{{"levels/a"}, false}));
        scene.BuildScene("first");
        // The order is needed: the pool manager is reached through the demo graph, and its pools
        // cannot be asked for until its own Init has run.
        TemplateGraph::Init();
        DemoGraph::Init();
        DemoGraph::DemoPoolManager().Init();
        scene.Frame(); // the camera brain places the main camera
    }

    // The cast from the pool interface gives access to the parked and picked counts. Being a
    // reference cast, it throws std::bad_cast if the pool is of another type.
    static PoolImpl<DemoCube>& Cubes() {
        return dynamic_cast<PoolImpl<DemoCube>&>(DemoGraph::DemoPoolManager().DemoCubePool());
    }
    static PoolImpl<pulley::ParticleSystem>& Effects() {
        return dynamic_cast<PoolImpl<pulley::ParticleSystem>&>(
            DemoGraph::DemoPoolManager().ExplosionFXPool());
    }
    pulley::Vector2 Screen() {
        return {static_cast<float>(scene.input().ScreenWidth()),
                static_cast<float>(scene.input().ScreenHeight())};
    }
    // Uses the active camera as it stands now, so it needs the frame at the end of SetUp to have
    // placed that camera.
    pulley::Vector2 ScreenPointOf(pulley::Vector3 world) {
        return scene.world.GetServer<pulley::RenderServer>().ActiveCamera()->WorldToScreenPoint(
            world, Screen());
    }
    /// Whether a press at the point would reach the cube's collider now.
    bool RayHitsCube(pulley::Vector2 point, const DemoCube& cube) {
        const auto hit =
            scene.world.GetServer<pulley::PhysicsServer>().RaycastFromScreen(point, Screen());
        // A ray that hits nothing gives an empty result, which must be tested before the collider
        // is read; another object in front of the cube also counts as a miss.
        return hit && &hit->collider->GetGameObject() == &cube.GetGameObject();
    }
    /// Taps the cube's target and steps until the press has been handled.
    void TapTarget() {
        scene.Tap(ScreenPointOf(kTarget));
        scene.Frames(2);
    }
    // Picks, initialises and only then subscribes, so clicks counts what happens to this cube from
    // here on. The callback holds the fixture, not the cube.
    DemoCube& AppearingCube(bool wrong) {
        DemoCube& cube = Cubes().Pick();
        cube.Init(kTarget, wrong);
        cube.SubscribeOnCubeClic([this](DemoCube&) { ++clicks; });
        return cube;
    }
    pulley::HapticsRecorder& Haptics() {
        return scene.world.GetServer<pulley::DeviceServer>().Haptics();
    }
    std::size_t CubeClicOptions() {
        std::size_t count = 0;
        for (const pulley::DebugAction* action :
             scene.world.GetServer<pulley::DebugOptions>().Actions()) {
            count += action->name == "Cube Clic" && action->category == "Cube" ? 1 : 0;
        }
        return count;
    }

    FlowWorld scene;
    int clicks = 0;
};

TEST_F(DemoCubeTest, ATapDuringTheAppearingDoesNothing) {
    DemoCube& cube = AppearingCube(false);
    EXPECT_FLOAT_EQ(cube.GetTransform().Position().y, 7.0f) << "it starts 5 units above";
    // 0.625 s in: it has landed at scale 0.25 and waits for its pop (which starts at 1 s).
    scene.Frames(5);
    // Without this check the test could pass because the tap missed; with it, the unfinished
    // appearing is what is left to explain the ignored press.
    ASSERT_TRUE(RayHitsCube(ScreenPointOf(kTarget), cube)) << "the press does reach the cube";
    EXPECT_FALSE(cube.IsInitDone());
    TapTarget();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Cubes().PickedCount(), 1u);
    EXPECT_EQ(DemoGraph::Currency().Value(), 0);
}

TEST_F(DemoCubeTest, AGoodCubeTappedOnceAppearedExplodesPaysAndGoesBack) {
    DemoCube& cube = AppearingCube(false);
    // 11 x 0.125 s = 1.375 s, one frame beyond the 1.25 s end of the sequence, so the test does
    // not depend on the exact boundary.
    scene.Frames(11); // the sequence lasts 1.25 s
    ASSERT_TRUE(cube.IsInitDone());
    EXPECT_FLOAT_EQ(cube.GetTransform().LocalScale().x, 1.0f);
    TapTarget();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(DemoGraph::Currency().Value(), 1);
    EXPECT_EQ(Haptics().PulseCount(pulley::HapticPulseKind::MediumImpact), 1u);
    EXPECT_EQ(Cubes().ParkedCount(), 1u);
    EXPECT_FALSE(cube.GetGameObject().ActiveSelf());
    ASSERT_EQ(Effects().PickedCount(), 1u);
    // The cube is already parked, but its effect lives on under the effect pool's picked parent,
    // which is where it has to be looked up.
    pulley::ParticleSystem& effect =
        *Effects().PickedParent()->GetComponentInChildren<pulley::ParticleSystem>();
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_NEAR(effect.GetTransform().Position().y, kTarget.y, 1e-4f);
    // 8 x 0.125 s = 1 s, which is longer than the 0.8 s the effect plays.
    scene.Frames(8); // the effect's main duration, 0.8 s
    EXPECT_EQ(Effects().ParkedCount(), 1u) << "parked again after its duration";
}

TEST_F(DemoCubeTest, AWrongCubeOnlyBuzzesAndStillGoesBack) {
    AppearingCube(true);
    scene.Frames(11);
    TapTarget();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(DemoGraph::Currency().Value(), 0);
    EXPECT_EQ(Haptics().ContinuousCount(), 1u);
    EXPECT_EQ(Effects().PickedCount() + Effects().ParkedCount(), 0u) << "no effect was made";
    EXPECT_EQ(Cubes().ParkedCount(), 1u);
}

TEST_F(DemoCubeTest, ATapOnACubeBehindTheInterfaceDoesNothing) {
    DemoCube& cube = AppearingCube(false);
    scene.Frames(11);
    // The fixture does not initialise the interface, as the other tests need no windows, so it is
    // done here before one is opened.
    DemoGraph::DemoUIManager().Init();
    DemoGraph::DemoUIManager().OpenWinWindow(); // its dimmed backdrop covers the screen
    scene.Frames(4);
    // Moving the pointer first lets the two checks below describe the coming tap: it lies over the
    // interface, and the ray would still reach the cube. The interface must therefore be what
    // blocks it.
    scene.input().PointerMoved(ScreenPointOf(kTarget));
    ASSERT_TRUE(TemplateUtils::IsPointerOverUI(scene.world));
    ASSERT_TRUE(RayHitsCube(ScreenPointOf(kTarget), cube));
    TapTarget();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Cubes().PickedCount(), 1u);
}

TEST_F(DemoCubeTest, TheDebugOptionClicksTheCubeAndIsListedOncePerCube) {
    DemoCube& cube = AppearingCube(false);
    EXPECT_EQ(CubeClicOptions(), 1u);
    // Invoking the option skips the input, the ray and the appearing check that stop an early tap,
    // so the click counts straight away.
    EXPECT_TRUE(scene.world.GetServer<pulley::DebugOptions>().Invoke("Cube Clic", "Cube"));
    EXPECT_EQ(clicks, 1) << "the option clicks at once, even while the cube appears";
    EXPECT_EQ(CubeClicOptions(), 0u) << "returning the cube removed it";

    // Asking for a cube again after the return shows whether a reused copy registers its option
    // afresh: one entry is expected, neither zero nor two.
    DemoCube& again = Cubes().Pick();
    ASSERT_EQ(&again, &cube) << "the pool reuses the parked copy";
    again.Init(kTarget, true);
    EXPECT_EQ(CubeClicOptions(), 1u) << "not one per Init";
    again.Kill();
    EXPECT_EQ(clicks, 1) << "Kill tells nobody";
    EXPECT_EQ(Cubes().ParkedCount(), 1u);
}

// Does not use the fixture, whose SetUp already calls Init on the pools; here the state before the
// first Init has to be seen.
TEST(DemoPoolManager, InitMakesTwoEmptyPoolsAndASecondInitIsRefused) {
    FlowWorld scene;
    scene.AddContent("camera");
    scene.AddContent("interface");
    scene.AddContent("flow");
    scene.Add("levels/a", testing::InertLevelJson("LevelA", 30, 10));
    scene.AddScene("first", testing::FlowSceneJson(FlowSceneSpec{{"levels/a"}, false}));
    scene.BuildScene("first");
    TemplateGraph::Init();
    DemoGraph::Init();
    DemoPoolManager& pools = DemoGraph::DemoPoolManager();
    EXPECT_THROW(pools.DemoCubePool(), std::logic_error) << "before Init";
    pools.Init();
    auto& cubes = dynamic_cast<PoolImpl<DemoCube>&>(pools.DemoCubePool());
    EXPECT_EQ(cubes.ParkedCount() + cubes.PickedCount(), 0u) << "no pre-fill";
    EXPECT_EQ(cubes.PoolParent()->GetTransform().Parent(), &scene.Root("Managers").GetTransform());
    EXPECT_EQ(scene.CountNamed("ExplosionFX Pool"), 1u);
    // The exception is caught by hand because its text is checked too: it names the cube pool,
    // which shows where the second Init stopped. ADD_FAILURE records a failure without throwing,
    // so it never enters the handler.
    try {
        pools.Init();
        ADD_FAILURE() << "a second Init must throw";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "PoolImpl<DemoCube> Pool is already Init");
    }
    EXPECT_EQ(&pools.DemoCubePool(), &cubes) << "nothing changed";
}

} // namespace
} // namespace Talvo::PrototypeTemplate::Demo
