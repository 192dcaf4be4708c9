/*
 * Runs particle systems through a stage whose frames last 1/8 s and checks emission, ageing,
 * motion and playback state. Effect builds a system from the settings made by BurstMain, Bursts
 * and Ball; a test then starts it with Play, or adds particles directly with Emit, and steps it
 * with Frame or Frames. Most times and sizes are binary fractions, so many results can be compared
 * exactly. Long lifetimes keep deaths out of tests that count births.
 */
#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

// A one-second, non-looping burst of 10 particles living 0.5 s, from a ball of radius 0.5.
ParticleMain BurstMain() {
    // At 1/8 s per frame the duration is 8 frames and the lifetime 4. Play-on-awake is off so that
    // each test chooses when playback starts.
    ParticleMain main;
    main.duration = 1.0f;
    main.looping = false;
    main.playOnAwake = false;
    main.startLifetime = 0.5f;
    main.startSpeed = 2.0f;
    main.startSize = 0.25f;
    return main;
}

// With no bursts and the default rate of 0 the system emits nothing by itself, which suits tests
// that add particles through Emit.
ParticleEmission Bursts(std::vector<ParticleBurst> bursts, float rate = 0.0f) {
    ParticleEmission emission;
    emission.rateOverTime = rate;
    emission.bursts = std::move(bursts);
    return emission;
}

// A radius of 0 puts each particle exactly at the emitter, which removes the random position.
ParticleShapeModule Ball(float radius) {
    ParticleShapeModule shape;
    shape.shape = ParticleShape::Sphere;
    shape.radius = radius;
    return shape;
}

// Configured while its object is inactive, so play-on-awake sees the settings.
ParticleSystem& Effect(testing::RenderTestWorld& stage, ParticleMain main,
                       ParticleEmission emission, ParticleShapeModule shape = Ball(0.5f),
                       Vector3 position = Vector3(0.0f)) {
    GameObject& object = stage.Object("Effect", position);
    // On an active object, AddComponent would wake the system at once with the default settings,
    // which loop and play on awake, and particles could appear before SetMain is reached.
    object.SetActive(false);
    auto& system = object.AddComponent<ParticleSystem>();
    system.SetMain(main);
    system.SetEmission(std::move(emission));
    system.SetShape(shape);
    object.SetActive(true);
    return system;
}

// Copies the positions out, so the result stays valid after the system and its stage are
// destroyed.
std::vector<Vector3> Positions(const ParticleSystem& system) {
    std::vector<Vector3> positions;
    for (const Particle& p : system.Particles()) {
        positions.push_back(p.position);
    }
    return positions;
}

TEST(ParticleSystem, ABurstFiresOnTheFirstFrameAndItsParticlesDieAtTheirLifetime) {
    testing::RenderTestWorld stage;
    ParticleSystem& system = Effect(stage, BurstMain(), Bursts({{0.0f, 10}}));
    EXPECT_FALSE(system.IsPlaying()) << "play-on-awake is off";

    system.Play();
    stage.Frame();
    ASSERT_EQ(system.ParticleCount(), 10u) << "the burst at 0 s lies in the first frame";
    for (const Particle& p : system.Particles()) {
        EXPECT_EQ(p.ageSeconds, 0.125f) << "a particle ages by the frame it was born in";
        EXPECT_EQ(p.size, 0.25f);
    }
    // Ages 0.25 and 0.375 are below the 0.5 s lifetime; 0.5 reaches it.
    stage.Frames(2);
    EXPECT_EQ(system.ParticleCount(), 10u);
    stage.Frame();
    EXPECT_EQ(system.ParticleCount(), 0u);
    // Four frames have passed, so playback is at 0.5 s of 1 s. Having no particles does not by
    // itself end playback.
    EXPECT_TRUE(system.IsPlaying()) << "still inside its one-second duration";

    // Frames 5..8 bring the playback time to 1 s: emission ends and, with no particle left,
    // the system stops playing.
    stage.Frames(3);
    // Seven frames make 0.875 s, still short of the duration; the next frame reaches 1 s exactly.
    EXPECT_TRUE(system.IsEmitting());
    stage.Frame();
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsAlive());
}

TEST(ParticleSystem, BurstsFireInTheFrameWhoseTimeSpanHoldsThem) {
    // Frames span [0, 0.125), [0.125, 0.25), [0.25, 0.375): a burst at 0.3 s fires in the third.
    testing::RenderTestWorld stage;
    ParticleMain main = BurstMain();
    main.startLifetime = 10.0f;
    // The bursts are listed out of time order on purpose: both lie in the third span and must fire
    // whatever their order. The one at 0.25 s must not fire in the second frame, whose span ends
    // just before it.
    ParticleSystem& system = Effect(stage, main, Bursts({{0.3f, 4}, {0.25f, 2}}));
    system.Play();
    stage.Frame();
    EXPECT_EQ(system.ParticleCount(), 0u);
    stage.Frame();
    EXPECT_EQ(system.ParticleCount(), 0u);
    stage.Frame();
    EXPECT_EQ(system.ParticleCount(), 6u) << "0.25 is the start of the third span: it fires too";
}

TEST(ParticleSystem, ALoopingSystemFiresItsBurstsEveryCycle) {
    testing::RenderTestWorld stage;
    ParticleMain main = BurstMain();
    main.looping = true;
    main.duration = 0.5f;
    main.startLifetime = 10.0f;
    ParticleSystem& system = Effect(stage, main, Bursts({{0.0f, 3}}));
    system.Play();
    stage.Frames(4); // playback time 0.5: the cycle ends and wraps to 0
    // The time has wrapped to 0, but the burst at 0 s belongs to the frame that starts there.
    // Firing it on the wrap as well would give 6 here.
    EXPECT_EQ(system.ParticleCount(), 3u);
    EXPECT_EQ(system.PlaybackTimeSeconds(), 0.0f);
    stage.Frame();
    EXPECT_EQ(system.ParticleCount(), 6u);
    EXPECT_TRUE(system.IsPlaying());
}

TEST(ParticleSystem, TheRateEmitsWholeParticlesAndCarriesTheFraction) {
    // 4 per second at 1/8 s per frame owes half a particle per frame.
    testing::RenderTestWorld stage;
    ParticleMain main = BurstMain();
    main.looping = true;
    main.startLifetime = 10.0f;
    ParticleSystem& system = Effect(stage, main, Bursts({}, 4.0f));
    system.Play();
    stage.Frame();
    // The first frame owes 0.5 of a particle and emits none; the second brings the debt to 1.
    // Rounding each frame by itself would lose the fraction and never emit.
    EXPECT_EQ(system.ParticleCount(), 0u);
    stage.Frame();
    EXPECT_EQ(system.ParticleCount(), 1u);
    stage.Frames(6);
    // Eight frames at half a particle each make 4.
    EXPECT_EQ(system.ParticleCount(), 4u);
}

TEST(ParticleSystem, StopEndsEmissionAndOptionallyClears) {
    testing::RenderTestWorld stage;
    ParticleMain main = BurstMain();
    main.looping = true;
    main.startLifetime = 0.5f;
    ParticleSystem& system = Effect(stage, main, Bursts({}, 8.0f)); // one particle per frame
    system.Play();
    stage.Frames(2);
    ASSERT_EQ(system.ParticleCount(), 2u);

    system.Stop();
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsAlive()) << "live particles run out their lifetime";
    // The ages go from 0.25 and 0.125 to 0.375 and 0.25, so both particles are still below their
    // 0.5 s lifetime.
    stage.Frame();
    EXPECT_EQ(system.ParticleCount(), 2u) << "no new particle after Stop";
    stage.Frames(2); // the older one reaches 0.5 s in the first of these, the younger in the second
    EXPECT_EQ(system.ParticleCount(), 0u);

    system.Play();
    stage.Frames(2);
    // Exactly two again: the system can be played after Stop, and nothing is left over from the
    // first run.
    ASSERT_EQ(system.ParticleCount(), 2u);
    // Clearing removes the live particles at once, with no frame needed, so nothing keeps the
    // system alive.
    system.Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_FALSE(system.IsAlive());
}

TEST(ParticleSystem, EmitAddsParticlesAtOnceUpToTheCap) {
    testing::RenderTestWorld stage;
    ParticleMain main = BurstMain();
    main.maxParticles = 5;
    ParticleSystem& system =
        Effect(stage, main, Bursts({}), Ball(0.5f), Vector3(10.0f, 0.0f, 0.0f));
    system.Emit(3);
    EXPECT_EQ(system.ParticleCount(), 3u) << "Emit does not wait for a frame, nor for Play";
    // 3 + 8 is over the cap of 5, so two are added and the other six are dropped without an error.
    // A negative count, in contrast, throws.
    system.Emit(8);
    EXPECT_EQ(system.ParticleCount(), 5u);
    EXPECT_THROW(system.Emit(-1), std::invalid_argument);

    // Born inside the ball around the emitter, leaving straight outward at the start speed.
    for (const Particle& p : system.Particles()) {
        const Vector3 offset = p.position - Vector3(10.0f, 0.0f, 0.0f);
        EXPECT_LE(glm::length(offset), 0.5f + 1e-6f);
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-5f);
        // Very close to the centre the offset has no dependable direction: floats near 10 are
        // about 1e-6 apart, and normalising a zero vector gives NaN. Such particles skip the
        // direction check.
        if (glm::length(offset) > 1e-3f) {
            EXPECT_NEAR(glm::dot(glm::normalize(offset), glm::normalize(p.velocity)), 1.0f, 1e-5f);
        }
    }
}

TEST(ParticleSystem, ASeededWorldReplaysTheSameEffect) {
    // Each run has its own stage, so the seed is the one thing that differs between runs. The
    // positions are copied out before that stage is destroyed.
    const auto run = [](std::uint32_t seed) {
        testing::RenderTestWorld stage(seed);
        ParticleMain main = BurstMain();
        // Ranges make lifetime and speed random per particle, on top of the position in the ball.
        // Even the shortest lifetime, 1 s, outlasts the three frames (0.375 s), so all 20
        // particles remain.
        main.startLifetime = FloatRange(1.0f, 2.0f);
        main.startSpeed = FloatRange(1.0f, 3.0f);
        ParticleSystem& system = Effect(stage, main, Bursts({{0.0f, 20}}));
        system.Play();
        stage.Frames(3);
        return Positions(system);
    };
    const std::vector<Vector3> first = run(42);
    // Checked first because two empty lists would also compare equal and prove nothing.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

TEST(ParticleSystem, GravityPullsByTheModifier) {
    // At rest under (0, -8, 0) with modifier 0.5: after one 1/8 s frame the velocity is
    // -8 * 0.5 * 0.125 = -0.5 and the particle has dropped 0.5 * 0.125 = 0.0625 (the velocity
    // changes before the move).
    testing::RenderTestWorld stage;
    // Gravity is set on the stage's render side, not on the system; the system contributes its
    // modifier.
    stage.Render().SetParticleGravity(Vector3(0.0f, -8.0f, 0.0f));
    ParticleMain main = BurstMain();
    main.startSpeed = 0.0f;
    main.startLifetime = 10.0f;
    main.gravityModifier = 0.5f;
    ParticleSystem& system = Effect(stage, main, Bursts({}), Ball(0.0f), Vector3(0.0f, 3.0f, 0.0f));
    system.Emit(1);
    stage.Frame();
    ASSERT_EQ(system.ParticleCount(), 1u);
    EXPECT_EQ(system.Particles()[0].velocity, Vector3(0.0f, -0.5f, 0.0f));
    // 3 - 0.0625 = 2.9375. Moving before the velocity change would leave the particle at 3 after
    // this frame.
    EXPECT_EQ(system.Particles()[0].position, Vector3(0.0f, 2.9375f, 0.0f));
}

TEST(ParticleSystem, AConeWithoutSpreadEmitsAlongTheEmittersForward) {
    testing::RenderTestWorld stage;
    ParticleShapeModule cone;
    cone.shape = ParticleShape::Cone;
    cone.radius = 0.0f;
    // With no angle and no radius the cone has no random part left, so direction and position can
    // be predicted.
    cone.angle = 0.0f;
    ParticleSystem& system = Effect(stage, BurstMain(), Bursts({}), cone);
    // Turned 90 degrees about +Y, its forward is world +X.
    system.GetTransform().SetRotation(AngleAxis(90.0f, kVectorUp));
    // No frame runs between the rotation and this call, so Emit must use the emitter's current
    // rotation, and the velocity it stores is in world space.
    system.Emit(4);
    for (const Particle& p : system.Particles()) {
        EXPECT_NEAR(p.velocity.x, 2.0f, 1e-5f);
        EXPECT_NEAR(p.velocity.y, 0.0f, 1e-5f);
        EXPECT_NEAR(p.velocity.z, 0.0f, 1e-5f);
        EXPECT_EQ(p.position, Vector3(0.0f));
    }
}

TEST(ParticleSystem, ColourAndSizeFollowTheNormalisedAge) {
    testing::RenderTestWorld stage;
    ParticleMain main = BurstMain();
    main.startLifetime = 1.0f;
    main.startSpeed = 0.0f;
    main.startSize = 2.0f;
    main.startColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    ParticleSystem& system = Effect(stage, main, Bursts({}), Ball(0.0f));
    // White to black, opaque to transparent; size from 1 down to 0, linear.
    system.SetColorOverLifetime(
        Gradient({{Color(1.0f), 0.0f}, {Color(0.0f), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}));
    // The arguments are start time, start value, end time, end value: 1 at birth falling to 0 at
    // the end of life.
    system.SetSizeOverLifetime(AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
    system.Emit(1);
    stage.Frames(4); // age 0.5: the gradient is half grey, half transparent

    const Particle& p = system.Particles()[0];
    // The gradient multiplies the start colour channel by channel: 1 * 0.5, 0.5 * 0.5, 0 * 0.5,
    // and alpha 1 * 0.5. The lifetime is 1 s, so the age of 0.5 s is also the normalised age.
    EXPECT_FLOAT_EQ(p.color.r, 0.5f);
    EXPECT_FLOAT_EQ(p.color.g, 0.25f);
    EXPECT_FLOAT_EQ(p.color.b, 0.0f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
    EXPECT_FLOAT_EQ(p.size, 1.0f) << "start size 2 times the curve's 0.5";
}

TEST(ParticleSystem, PlaysOnAwakeAndStopsWhenItsObjectIsSwitchedOff) {
    testing::RenderTestWorld stage;
    GameObject& object = stage.Object("Smoke");
    // Added to an active object, unlike in Effect, so the system wakes and starts during this
    // call.
    auto& system = object.AddComponent<ParticleSystem>(); // defaults: looping, play on awake
    EXPECT_TRUE(system.IsPlaying());
    stage.Frames(2);
    EXPECT_GT(system.ParticleCount(), 0u);

    object.SetActive(false);
    EXPECT_FALSE(system.IsPlaying());
    // Switching the object off also drops the live particles, whereas a plain Stop lets them run
    // out.
    EXPECT_EQ(system.ParticleCount(), 0u);
    object.SetActive(true);
    EXPECT_TRUE(system.IsPlaying()) << "play-on-awake starts it again";
}

TEST(ParticleSystem, RefusesImpossibleSettings) {
    testing::RenderTestWorld stage;
    ParticleSystem& system = Effect(stage, BurstMain(), Bursts({}));
    // The settings are rebuilt before each case, so a single bad field is the cause of each
    // refusal.
    ParticleMain main = BurstMain();
    main.duration = 0.0f;
    EXPECT_THROW(system.SetMain(main), std::invalid_argument);
    main = BurstMain();
    // The upper end is valid; a range is refused as soon as its lower end is negative.
    main.startLifetime = FloatRange(-1.0f, 1.0f);
    EXPECT_THROW(system.SetMain(main), std::invalid_argument);
    main = BurstMain();
    main.maxParticles = -1;
    EXPECT_THROW(system.SetMain(main), std::invalid_argument);
    EXPECT_THROW(system.SetEmission(Bursts({{0.0f, -2}})), std::invalid_argument);
    EXPECT_THROW(system.SetEmission(Bursts({}, -1.0f)), std::invalid_argument);
    ParticleShapeModule cone;
    // 90 degrees itself is out of range: a cone that wide would be flat.
    cone.angle = 90.0f;
    EXPECT_THROW(system.SetShape(cone), std::invalid_argument);
    // Neither the refused duration of 0 nor the later refusals may have replaced part of the
    // settings in use.
    EXPECT_EQ(system.Main().duration, 1.0f) << "refused settings leave the old ones";
}

} // namespace
} // namespace pulley
