// PhysicsServer: the fixed-step clock, gravity, layers and its guards.
#include "engine/core/log.h"
#include "engine/physics/physics_server.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace pulley {
namespace {

using testing::PhysicsFixture;

// Frames are shorter than the step, so leftover time has to carry over. Frame 1 gives 0.0167 s,
// too little for a step of 0.02 s; frame 2 brings it to 0.0333 s, enough for one. Frame 6 lands
// right on 0.1 s and has to give the fifth step in spite of rounding.
TEST(PhysicsServer, RunsFixedStepsOfTheClocksFixedDelta) {
    World world;
    PhysicsServer& physics = world.EmplaceServer<PhysicsServer>(world);
    testing::Stepper step(world, 1.0 / 60.0);
    // After n frames of 1/60 s, floor(n / 60 / 0.02) steps have fitted.
    const int expected[] = {0, 1, 2, 3, 4, 5};
    for (int frame = 0; frame < 6; ++frame) {
        step.Frame();
        EXPECT_EQ(physics.StepCount(), expected[frame]) << "frame " << frame + 1;
    }
}

TEST(PhysicsServer, ALongFrameRunsSeveralStepsAndAStoppedClockNone) {
    World world;
    PhysicsServer& physics = world.EmplaceServer<PhysicsServer>(world);
    testing::Stepper step(world, 0.1);
    step.Frame();
    EXPECT_EQ(physics.StepCount(), 5); // 0.1 s of 0.02 s steps
    // With the time scale at 0 frames still run, but no scaled time gathers, so no step becomes
    // due.
    world.GetClock().SetTimeScale(0.0f);
    step.Frames(3);
    EXPECT_EQ(physics.StepCount(), 5);
    // Both changes apply from the next frame: 0.1 * 0.5 = 0.05 s of scaled time, cut into steps of
    // 0.01 s, adds 5 to the running count of 5.
    world.GetClock().SetTimeScale(0.5f);
    world.GetClock().SetFixedDeltaTime(0.01f);
    step.Frame();
    EXPECT_EQ(physics.StepCount(), 10); // 0.05 scaled seconds of 0.01 s steps
}

TEST(PhysicsServer, GravityDefaultsToEarthsAndCanChange) {
    PhysicsFixture scene;
    EXPECT_EQ(scene.physics.Gravity(), Vector3(0.0f, -9.81f, 0.0f));
    scene.physics.SetGravity({0.0f, 0.0f, 5.0f});
    Rigidbody& body = *scene.Ball("Ball", {0.0f, 0.0f, 0.0f}).GetComponent<Rigidbody>();
    scene.step.Frame();
    // 5 m/s^2 for 0.02 s.
    EXPECT_NEAR(body.Velocity().z, 0.1f, 1e-6f);
    // NaN is refused here, before it can spread into the velocity and position of every body that
    // gravity acts on.
    EXPECT_THROW(scene.physics.SetGravity({std::numeric_limits<float>::quiet_NaN(), 0, 0}),
                 std::invalid_argument);
}

TEST(PhysicsServer, KeepsTheLayerMatrix) {
    PhysicsFixture scene;
    EXPECT_TRUE(scene.physics.LayersCollide(3, 9));
    scene.physics.SetLayerCollision(9, 3, false);
    EXPECT_FALSE(scene.physics.LayersCollide(3, 9));
    EXPECT_FALSE(scene.physics.LayerCollisions().Collide(9, 3));
    EXPECT_THROW(scene.physics.SetLayerCollision(0, 32, false), std::out_of_range);
    // Replacing the whole matrix drops the pair set above, because a new matrix lets everything
    // collide.
    scene.physics.SetLayerCollisions(LayerCollisionMatrix());
    EXPECT_TRUE(scene.physics.LayersCollide(3, 9));
}

// The ball first rests on the floor for 20 steps, which shows that its old layer collides. Its new
// layer ignores the floor's, so the contact already made has to be dropped too.
TEST(PhysicsServer, ALayerChangedByGameCodeAppliesAtTheNextStep) {
    PhysicsFixture scene;
    scene.physics.SetLayerCollision(5, 0, false);
    scene.Floor();
    GameObject& ball = scene.Ball("Ball", {0.0f, 0.5f, 0.0f});
    scene.step.Frames(20);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);
    ball.SetLayer(5);
    // 30 steps are 0.6 s, in which a free fall covers about 1.8 m. From 0.5 that ends near -1.3,
    // below the limit of -1.
    scene.step.Frames(30);
    EXPECT_LT(ball.GetTransform().Position().y, -1.0f);
}

TEST(PhysicsServer, CountsWhatTheSimulationHolds) {
    PhysicsFixture scene;
    scene.Floor();
    // Two balls resting side by side, touching each other and the floor; a third alone up high.
    scene.Ball("Left", {-0.5f, 0.5f, 0.0f});
    GameObject& right = scene.Ball("Right", {0.5f, 0.5f, 0.0f});
    GameObject& far = scene.Ball("Far", {10.0f, 20.0f, 0.0f});
    // Without gravity the third ball stays high up and takes no part in any pair or contact.
    far.GetComponent<Rigidbody>()->SetUseGravity(false);
    scene.step.Frames(5);
    PhysicsStatistics statistics = scene.physics.Statistics();
    // The floor has a collider but no Rigidbody, so it counts among the 4 colliders and not among
    // the 3 bodies.
    EXPECT_EQ(statistics.bodies, 3);
    EXPECT_EQ(statistics.colliders, 4);
    EXPECT_EQ(statistics.overlappingPairs, 3); // each ball of the two with the floor and each other
    EXPECT_EQ(statistics.touchingPairs, 3);
    EXPECT_EQ(statistics.contactPoints, 3); // a ball meets a box or a ball at one point
    // What remains is the left ball on the floor: one body, two colliders and the one pair between
    // them. The pairs of the destroyed objects have to go with them.
    scene.world.Destroy(far);
    scene.world.Destroy(right);
    scene.step.Frames(2);
    statistics = scene.physics.Statistics();
    EXPECT_EQ(statistics.bodies, 1);
    EXPECT_EQ(statistics.colliders, 2);
    EXPECT_EQ(statistics.overlappingPairs, 1);
    EXPECT_EQ(statistics.touchingPairs, 1);
}

TEST(PhysicsServer, RejectsBadSteps) {
    PhysicsFixture scene;
    // A step length has to be finite and above 0. The refused calls leave the step count alone, so
    // the valid one below brings it to exactly 1.
    EXPECT_THROW(scene.physics.Simulate(0.0f), std::invalid_argument);
    EXPECT_THROW(scene.physics.Simulate(std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    scene.physics.Simulate(0.01f);
    EXPECT_EQ(scene.physics.StepCount(), 1);
}

// Without a server nothing advances the body. The velocity that was set can still be read back,
// and three frames neither move the ball nor add gravity to its speed.
TEST(PhysicsServer, ComponentsWithoutAServerKeepTheirValues) {
    World world; // no physics server
    GameObject& ball = world.CreateObject("Ball");
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    body.SetVelocity({1.0f, 2.0f, 3.0f});
    testing::Stepper(world, 0.02).Frames(3);
    EXPECT_EQ(body.Velocity(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(ball.GetTransform().Position(), Vector3(0.0f));
}

TEST(PhysicsServer, RemovedBodiesAndCollidersLeaveTheSimulation) {
    PhysicsFixture scene;
    scene.Floor();
    GameObject& ball = scene.Ball("Ball", {0.0f, 0.5f, 0.0f});
    scene.step.Frames(5);
    // This destroys the component alone; the object and its collider live on. The second Destroy
    // below takes the whole object.
    scene.world.Destroy(*ball.GetComponent<Rigidbody>());
    scene.step.Frames(5);
    // The collider stays, static, where the body left it.
    auto hit = scene.physics.Raycast({{0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Name(), "Ball");
    scene.world.Destroy(ball);
    scene.step.Frame();
    // The same ray now passes through the place where the ball was and reaches the floor under it.
    hit = scene.physics.Raycast({{0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Name(), "Floor");
}

// The second body is refused with a log message and no exception. The first has to keep working,
// which the fall in the next frame shows.
TEST(PhysicsServer, ASecondRigidbodyOnAnObjectIsRefused) {
    ScopedLogCapture log;
    PhysicsFixture scene;
    GameObject& ball = scene.Ball("Ball", {0.0f, 5.0f, 0.0f});
    ball.AddComponent<Rigidbody>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already has a Rigidbody"));
    scene.step.Frame();
    EXPECT_LT(ball.GetTransform().Position().y, 5.0f);
}

} // namespace
} // namespace pulley
