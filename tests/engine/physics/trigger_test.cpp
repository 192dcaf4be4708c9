// Trigger overlaps as seen by the components of both objects.
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pulley {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::PhysicsFixture;
using testing::TriggerProbe;

// A capsule character (radius 0.25 m, 1 m tall) floating without gravity.
GameObject& Capsule(PhysicsFixture& scene, Vector3 position) {
    GameObject& capsule = scene.Object("Capsule", position);
    Rigidbody& body = capsule.AddComponent<Rigidbody>();
    // With gravity off the capsule stays at the height it was placed at, so a push along Z carries
    // it straight through volumes and walls without needing a floor.
    body.SetUseGravity(false);
    // Locked upright, the capsule reaches exactly its radius, 0.25, along Z, which the distances
    // in the tests below count on.
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    CapsuleCollider& shape = capsule.AddComponent<CapsuleCollider>();
    shape.SetRadius(0.25f);
    shape.SetHeight(1.0f);
    capsule.AddComponent<TriggerProbe>();
    return capsule;
}

// A 1 m deep, 2 m tall trigger volume; kinematic when asked.
GameObject& Volume(PhysicsFixture& scene, Vector3 position, bool kinematic = false) {
    GameObject& volume = scene.Object("Volume", position);
    if (kinematic) {
        // Without this the volume is a bare collider with no Rigidbody, the case that decides
        // whether two triggers meet.
        volume.AddComponent<Rigidbody>().SetKinematic(true);
    }
    BoxCollider& box = volume.AddComponent<BoxCollider>();
    box.SetSize({1.0f, 2.0f, 1.0f});
    box.SetTrigger(true);
    volume.AddComponent<TriggerProbe>();
    return volume;
}

// Hands out the probe's own list, not a copy, so each call sees what later steps have added. The
// object must carry a TriggerProbe, since the result of the lookup is dereferenced unchecked.
std::vector<std::string>& Entered(GameObject& object) {
    return object.GetComponent<TriggerProbe>()->entered;
}

TEST(Triggers, ACapsuleSentThroughAVolumeEntersOnceOnBothSides) {
    for (bool kinematicVolume : {false, true}) {
        PhysicsFixture scene;
        GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
        GameObject& volume = Volume(scene, {0.0f, 0.0f, 3.0f}, kinematicVolume);
        // A velocity change ignores mass, so the 5 is the speed in m/s. The volume spans z = 2.5
        // to 3.5, and the capsule's skin is 0.25 from its centre: it touches at 2.25 / 5 = 0.45 s
        // and leaves at 3.75 / 5 = 0.75 s.
        capsule.GetComponent<Rigidbody>()->AddForce({0.0f, 0.0f, 5.0f}, ForceMode::VelocityChange);
        // 5 m/s for 2 s: in at about 0.45 s, out at about 0.75 s, 10 m away at the end.
        scene.step.Frames(100);
        // A free run ends near z = 10, so passing 9 also shows that the trigger did not hold the
        // capsule back.
        EXPECT_GT(capsule.GetTransform().Position().z, 9.0f);
        EXPECT_THAT(Entered(capsule), ElementsAre("Volume")) << kinematicVolume;
        EXPECT_THAT(Entered(volume), ElementsAre("Capsule")) << kinematicVolume;
    }
}

TEST(Triggers, AnOverlapThatLastsIsReportedOnce) {
    PhysicsFixture scene;
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    GameObject& volume = Volume(scene, {0.0f, 0.0f, 0.0f});
    // The two overlap from the start and nothing moves: the entry has to be reported without any
    // motion, and then not repeated by the remaining steps.
    scene.step.Frames(30);
    EXPECT_THAT(Entered(capsule), ElementsAre("Volume"));
    EXPECT_THAT(Entered(volume), ElementsAre("Capsule"));
}

TEST(Triggers, AColliderSwitchedOffAndOnInsideAVolumeEntersAgain) {
    PhysicsFixture scene;
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    GameObject& volume = Volume(scene, {0.0f, 0.0f, 0.0f});
    scene.step.Frames(3);
    // The later counts build on this first entry, so the test stops here if it is missing.
    ASSERT_EQ(Entered(volume).size(), 1u);

    // Off and on again between two steps.
    CapsuleCollider& shape = *capsule.GetComponent<CapsuleCollider>();
    // No step runs between these two calls, so the overlap looks the same at both neighbouring
    // steps. The second entry can only come from the switching itself having ended the old
    // overlap.
    shape.SetEnabled(false);
    shape.SetEnabled(true);
    scene.step.Frames(3);
    EXPECT_EQ(Entered(volume).size(), 2u);
    EXPECT_EQ(Entered(capsule).size(), 2u);

    // Off for a while, then on.
    shape.SetEnabled(false);
    scene.step.Frames(3);
    EXPECT_EQ(Entered(volume).size(), 2u);
    shape.SetEnabled(true);
    scene.step.Frames(3);
    EXPECT_EQ(Entered(volume).size(), 3u);
}

TEST(Triggers, LayersTheMatrixSeparatesNeverMeet) {
    PhysicsFixture scene;
    scene.physics.SetLayerCollision(14, 20, false);
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    // The layer changes after the collider was added but before the first step, so the step has to
    // use the new layer and not the one the collider started with.
    capsule.SetLayer(14);
    GameObject& volume = Volume(scene, {0.0f, 0.0f, 3.0f});
    volume.SetLayer(20);
    capsule.GetComponent<Rigidbody>()->AddForce({0.0f, 0.0f, 5.0f}, ForceMode::VelocityChange);
    scene.step.Frames(100);
    // The path is the one that enters the volume in the first test, so an empty list comes from
    // the layers and not from a miss.
    EXPECT_THAT(Entered(capsule), IsEmpty());
    EXPECT_THAT(Entered(volume), IsEmpty());
}

TEST(Triggers, LayersTheMatrixSeparatesDoNotPushEachOther) {
    PhysicsFixture scene;
    scene.physics.SetLayerCollision(14, 20, false);
    scene.Floor(20);
    // This ball moves to the layer separated from the floor's, while the other keeps its default
    // layer as the control. At 9.81 m/s² a free fall of 1.2 s covers about 7 m, so from y = 1 it
    // ends well below -2.
    GameObject& through = scene.Ball("Through", {-2.0f, 1.0f, 0.0f});
    through.SetLayer(14);
    GameObject& resting = scene.Ball("Resting", {2.0f, 1.0f, 0.0f});
    scene.step.Frames(60);
    EXPECT_LT(through.GetTransform().Position().y, -2.0f);
    EXPECT_NEAR(resting.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST(Triggers, RemovingAnObjectInsideItsOwnHandlerIsSafe) {
    PhysicsFixture scene;
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    GameObject& volume = Volume(scene, {0.0f, 0.0f, 0.0f});
    // The plain references dangle once the objects are destroyed; only these can still be asked
    // about afterwards.
    const Ref<GameObject> capsuleRef(capsule);
    const Ref<GameObject> volumeRef(volume);
    // Each handler destroys only its own object, so both being gone after one frame proves that
    // the second side was still told after the first had asked for its own destruction.
    capsule.GetComponent<TriggerProbe>()->onEnter = [&](Collider&) {
        scene.world.Destroy(capsule);
    };
    volume.GetComponent<TriggerProbe>()->onEnter = [&](Collider&) { scene.world.Destroy(volume); };
    scene.step.Frame();
    EXPECT_FALSE(capsuleRef.IsAlive());
    EXPECT_FALSE(volumeRef.IsAlive());
    // Further steps run over the emptied world, where a leftover pair or body of the destroyed
    // objects would be met again.
    scene.step.Frames(5);
    EXPECT_EQ(scene.world.ObjectCount(), 0u);
}

TEST(Triggers, WhatAHandlerChangesAppliesBeforeTheNextStep) {
    PhysicsFixture scene;
    // The wall is never given a layer and so stays on the default one, 0. The capsule starts there
    // too and would hit the wall if its layer did not change.
    scene.physics.SetLayerCollision(3, 0, false);
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    Volume(scene, {0.0f, 0.0f, 2.0f});
    GameObject& wall = scene.Object("Wall", {0.0f, 0.0f, 5.0f});
    wall.AddComponent<BoxCollider>().SetSize({4.0f, 4.0f, 0.5f});
    // Entering the volume moves the capsule to a layer the wall does not meet, and makes it
    // heavier and larger.
    capsule.GetComponent<TriggerProbe>()->onEnter = [&](Collider&) {
        // The entry comes with the centre near z = 1.25, while the wall would stop the enlarged
        // capsule at 4.75 - 0.4 = 4.35. The change therefore has about 3 m of travel in which to
        // take effect.
        capsule.SetLayer(3);
        capsule.GetComponent<Rigidbody>()->SetMass(50.0f);
        capsule.GetComponent<CapsuleCollider>()->SetRadius(0.4f);
    };
    capsule.GetComponent<Rigidbody>()->AddForce({0.0f, 0.0f, 5.0f}, ForceMode::VelocityChange);
    scene.step.Frames(100);
    EXPECT_GT(capsule.GetTransform().Position().z, 9.0f);
}

TEST(Triggers, AWallStopsTheCapsuleWhenNoHandlerInterferes) {
    // The counterpart of the test above: the same run without the layer change ends at the wall.
    PhysicsFixture scene;
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    // The volume plays no part in the stop; it is kept so that the handler is the only difference
    // between the two runs.
    Volume(scene, {0.0f, 0.0f, 2.0f});
    GameObject& wall = scene.Object("Wall", {0.0f, 0.0f, 5.0f});
    wall.AddComponent<BoxCollider>().SetSize({4.0f, 4.0f, 0.5f});
    capsule.GetComponent<Rigidbody>()->AddForce({0.0f, 0.0f, 5.0f}, ForceMode::VelocityChange);
    scene.step.Frames(100);
    // The wall's near face is at z = 4.75; the capsule's radius is 0.25.
    EXPECT_NEAR(capsule.GetTransform().Position().z, 4.5f, 0.05f);
}

TEST(Triggers, AHandlerMayReparentTheOtherObjectUnderTheVolume) {
    PhysicsFixture scene;
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    GameObject& volume = Volume(scene, {0.0f, 0.0f, 2.0f}, true);
    capsule.GetComponent<TriggerProbe>()->onEnter = [&](Collider& other) {
        capsule.GetTransform().SetParent(&other.GetTransform());
        Rigidbody& body = *capsule.GetComponent<Rigidbody>();
        // A dynamic body would go on moving by its own 5 m/s instead of following its new parent,
        // so it is made kinematic and its velocity cleared.
        body.SetKinematic(true);
        body.SetVelocity(Vector3(0.0f));
    };
    capsule.GetComponent<Rigidbody>()->AddForce({0.0f, 0.0f, 5.0f}, ForceMode::VelocityChange);
    scene.step.Frames(30);
    ASSERT_EQ(capsule.GetTransform().Parent(), &volume.GetTransform());
    // Where the capsule is caught depends on which step notices the overlap, so the position is
    // read here and not worked out. Entry comes at about 0.25 s and the 30 frames last 0.6 s, so
    // it is already at rest.
    const float caught = capsule.GetTransform().Position().z;
    // Now it rides the volume.
    for (int frame = 0; frame < 10; ++frame) {
        // Only the parent is moved, 10 times 0.1 up, so the capsule's y of 1.0 below can come only
        // from following it.
        volume.GetTransform().Translate({0.0f, 0.1f, 0.0f});
        scene.step.Frame();
    }
    EXPECT_NEAR(capsule.GetTransform().Position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(capsule.GetTransform().Position().z, caught, 1e-4f);
}

TEST(Triggers, TwoTriggersMeetWhenOneHasARigidbody) {
    PhysicsFixture scene;
    GameObject& fixed = Volume(scene, {0.0f, 0.0f, 0.0f});
    // The probes record names, and Volume() calls every object the same, so each needs its own to
    // be told apart.
    fixed.SetName("Fixed");
    GameObject& carried = Volume(scene, {0.0f, 0.0f, 5.0f}, true);
    carried.SetName("Carried");
    GameObject& other = Volume(scene, {10.0f, 0.0f, 0.0f});
    other.SetName("Other");
    scene.step.Frame();
    // Along Z the carried box now spans 0 to 1 and the fixed one -0.5 to 0.5, so they overlap. The
    // other box, at -1.4 to -0.4, reaches the fixed one but not the carried one, leaving it only a
    // partner without a Rigidbody.
    carried.GetTransform().SetPosition({0.0f, 0.0f, 0.5f});
    other.GetTransform().SetPosition({0.0f, 0.0f, -0.9f}); // static meets static: nothing
    scene.step.Frames(2);
    EXPECT_THAT(Entered(fixed), ElementsAre("Carried"));
    EXPECT_THAT(Entered(carried), ElementsAre("Fixed"));
    EXPECT_THAT(Entered(other), IsEmpty());
}

TEST(Triggers, AChildColliderAlsoReportsToItsRigidbodysObject) {
    PhysicsFixture scene;
    GameObject& body = scene.Object("Body", {0.0f, 0.0f, 0.0f});
    body.AddComponent<Rigidbody>().SetUseGravity(false);
    body.AddComponent<TriggerProbe>();
    GameObject& part = scene.Object("Part", {0.0f, 0.0f, 0.0f}, &body.GetTransform());
    part.AddComponent<SphereCollider>().SetRadius(0.25f);
    part.AddComponent<TriggerProbe>();
    GameObject& volume = Volume(scene, {0.0f, 0.0f, 0.0f});
    scene.step.Frame();
    EXPECT_THAT(Entered(part), ElementsAre("Volume"));
    EXPECT_THAT(Entered(body), ElementsAre("Volume"));
    // The volume hears of one entry, under the name of the object holding the collider and not
    // that of the Rigidbody's object, although both of those are told.
    EXPECT_THAT(Entered(volume), ElementsAre("Part"));
}

TEST(Triggers, AThrowingHandlerEndsOnlyItsOwnCall) {
    ScopedLogCapture log;
    PhysicsFixture scene;
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    GameObject& volume = Volume(scene, {0.0f, 0.0f, 0.0f});
    // The exception must neither leave Frame() nor cost the volume its own report; its message is
    // expected in the log as an error.
    capsule.GetComponent<TriggerProbe>()->onEnter = [](Collider&) {
        throw std::runtime_error("handler failed");
    };
    scene.step.Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "handler failed"));
    EXPECT_THAT(Entered(volume), ElementsAre("Capsule"));
}

TEST(Triggers, AStepCannotRunInsideAHandler) {
    ScopedLogCapture log;
    PhysicsFixture scene;
    GameObject& capsule = Capsule(scene, {0.0f, 0.0f, 0.0f});
    Volume(scene, {0.0f, 0.0f, 0.0f});
    bool refused = false;
    capsule.GetComponent<TriggerProbe>()->onEnter = [&](Collider&) {
        // The handler catches the refusal itself, because an exception leaving it would be logged
        // by the engine and never reach the test. As the flag starts false, the test also fails if
        // the handler is never called.
        try {
            scene.physics.Simulate(0.02f);
        } catch (const std::logic_error&) {
            refused = true;
        }
    };
    scene.step.Frame();
    EXPECT_TRUE(refused);
}

} // namespace
} // namespace pulley
