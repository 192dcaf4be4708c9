// Presses of the primary pointer delivered to the pressed object's handlers.
#include "engine/input/input_server.h"
#include "engine/physics/pointer_press.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

// Keeps every hit it is given, so a test can check both how often it was pressed and where.
class Pressable : public Behaviour, public PointerPressHandler {
public:
    std::vector<RaycastHit> presses;
    void OnPointerPressed(const RaycastHit& hit) override { presses.push_back(hit); }
};

// An 800 x 600 screen, a camera 10 m behind the origin looking along +Z and a unit box at the
// origin that can be pressed. `feed` runs in the input phase of every frame.
class PressScene {
public:
    // The world is declared before the server references because they are initialised from it. The
    // servers are in place before the camera, collider and handler are added.
    PressScene()
        : input(world.EmplaceServer<InputServer>(world))
        , render(world.EmplaceServer<RenderServer>(world))
        , physics(world.EmplaceServer<PhysicsServer>(world)) {
        // The pump captures this, so a PressScene has to stay at the address where it was made; a
        // copy or a move would leave the pump pointing at the old one.
        input.SetPump([this](InputState& state) {
            state.SetScreen(800, 600, 0.0f);
            // Tests clear feed to get frames without new input, and calling an empty std::function
            // would throw.
            if (feed) {
                feed(state);
            }
        });
        GameObject& eye = world.CreateObject("Camera");
        eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        eye.AddComponent<Camera>();
        GameObject& box = world.CreateObject("Box");
        collider = &box.AddComponent<BoxCollider>();
        pressable = &box.AddComponent<Pressable>();
    }

    World world;
    InputServer& input;
    RenderServer& render;
    PhysicsServer& physics;
    testing::Stepper step{world, 0.02};
    std::function<void(InputState&)> feed;
    BoxCollider* collider = nullptr;
    Pressable* pressable = nullptr;
};

// Half of 800 x 600, where the ray runs straight along the camera's view. The corner point's ray
// passes wide of the 1 m box.
const Vector2 kCentre{400.0f, 300.0f};
const Vector2 kCorner{10.0f, 10.0f};

TEST(PointerPress, AMousePressOnAColliderReachesItsObjectsHandlers) {
    PressScene scene;
    scene.feed = [](InputState& state) {
        // The pointer is moved before the button goes down, so the press happens at the centre.
        state.PointerMoved(kCentre);
        state.PointerButton(0, true);
    };
    scene.step.Frame();
    ASSERT_EQ(scene.pressable->presses.size(), 1u);
    const RaycastHit& hit = scene.pressable->presses.front();
    EXPECT_EQ(hit.collider, scene.collider);
    // Straight ahead onto the box's near face at z = -0.5.
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.0f, 1e-4f);
    // Held, not pressed again: nothing more.
    scene.feed = nullptr;
    // No release was fed, so the button stays down through these frames. A press is the change
    // from up to down, and holding adds no second one.
    scene.step.Frames(3);
    EXPECT_EQ(scene.pressable->presses.size(), 1u);
}

// A touch that begins is treated like the mouse button going down. The second frame feeds nothing
// new, so the finger is still down and must not count again.
TEST(PointerPress, ATouchThatBeginsCountsAsAPress) {
    PressScene scene;
    scene.feed = [](InputState& state) { state.Touch(3, TouchPhase::Began, kCentre); };
    scene.step.Frame();
    scene.feed = nullptr;
    scene.step.Frame();
    EXPECT_EQ(scene.pressable->presses.size(), 1u);
}

// The button does go down here, but the ray from the corner meets no collider, so there is no
// object whose handlers could be called.
TEST(PointerPress, APressBesideTheColliderReachesNoOne) {
    PressScene scene;
    scene.feed = [](InputState& state) {
        state.PointerMoved(kCorner);
        state.PointerButton(0, true);
    };
    scene.step.Frame();
    EXPECT_TRUE(scene.pressable->presses.empty());
}

TEST(PointerPress, ADisabledHandlerIsSkipped) {
    PressScene scene;
    // The handler alone is switched off. The box's collider is still there for the ray to hit, so
    // the empty list comes from skipping the handler and not from a miss.
    scene.pressable->SetEnabled(false);
    scene.feed = [](InputState& state) {
        state.PointerMoved(kCentre);
        state.PointerButton(0, true);
    };
    scene.step.Frame();
    EXPECT_TRUE(scene.pressable->presses.empty());
}

TEST(PointerPress, RaycastFromScreenGoesThroughTheActiveCamera) {
    PressScene scene;
    // No frame has run, so the query has to find the camera and the new collider by itself.
    auto hit = scene.physics.RaycastFromScreen(kCentre, {800.0f, 600.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, scene.collider);
    EXPECT_FALSE(scene.physics.RaycastFromScreen(kCorner, {800.0f, 600.0f}).has_value());
    // A screen of zero width is refused with an exception, as no point on it could be turned into
    // a direction.
    EXPECT_THROW(scene.physics.RaycastFromScreen(kCentre, {0.0f, 600.0f}), std::invalid_argument);
}

// This fixture adds a physics server but no input or render server. The query answers with no hit
// instead of throwing, and a whole frame also has to run without them.
TEST(PointerPress, NothingHappensWithoutACamera) {
    testing::PhysicsFixture scene;
    scene.Object("Box", {0.0f, 0.0f, 0.0f}).AddComponent<BoxCollider>();
    EXPECT_FALSE(scene.physics.RaycastFromScreen(kCentre, {800.0f, 600.0f}).has_value());
    scene.step.Frame();
}

} // namespace
} // namespace pulley
