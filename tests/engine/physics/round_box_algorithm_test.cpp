// Contacts between capsules or spheres and boxes, checked against distances worked out by hand.
#include "engine/core/math.h"
#include "engine/physics/round_box_algorithm.h"
#include "tests/engine/physics/physics_fixture.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pulley {
namespace {

using physics_detail::RoundBoxAlgorithm;
using testing::PhysicsFixture;

// A bare collision world with the algorithm registered, holding one capsule (radius 0.25, core 1 m
// along Y) or the given round shape, and one box of half extents (2, 0.5, 2).
class Pair {
public:
    explicit Pair(btCollisionShape* round = nullptr)
        : _dispatcher(&_configuration)
        , _world(&_dispatcher, &_broadphase, &_configuration)
        , _round(round != nullptr ? round : &_capsule) {
        physics_detail::RegisterRoundBox(_dispatcher, _forward, _swapped);
    }
    ~Pair() {
        _world.removeCollisionObject(&_first);
        _world.removeCollisionObject(&_second);
    }

    /// Adds the capsule first unless `boxFirst`, then finds the contacts; null when the two are
    /// too far apart for Bullet to pair them.
    const btPersistentManifold* Collide(const btTransform& capsulePose, const btTransform& boxPose,
                                        bool boxFirst = false) {
        btCollisionObject& capsule = boxFirst ? _second : _first;
        btCollisionObject& box = boxFirst ? _first : _second;
        capsule.setCollisionShape(_round);
        capsule.setWorldTransform(capsulePose);
        box.setCollisionShape(&_box);
        box.setWorldTransform(boxPose);
        _world.addCollisionObject(&_first);
        _world.addCollisionObject(&_second);
        _world.performDiscreteCollisionDetection();
        return _dispatcher.getNumManifolds() > 0 ? _dispatcher.getManifoldByIndexInternal(0)
                                                 : nullptr;
    }

    const btCollisionObject& CapsuleObject(bool boxFirst = false) const {
        return boxFirst ? _second : _first;
    }

private:
    btCapsuleShape _capsule{0.25f, 1.0f};
    btBoxShape _box{btVector3(2.0f, 0.5f, 2.0f)};
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    RoundBoxAlgorithm::CreateFunc _forward;
    RoundBoxAlgorithm::CreateFunc _swapped;
    btCollisionShape* _round;
    btCollisionObject _first;
    btCollisionObject _second;
};

btTransform At(btVector3 origin, btQuaternion rotation = btQuaternion::getIdentity()) {
    return btTransform(rotation, origin);
}

int Contacts(const btPersistentManifold* manifold) {
    return manifold != nullptr ? manifold->getNumContacts() : 0;
}

float Deepest(const btPersistentManifold& manifold) {
    float deepest = 1e9f;
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        deepest = std::min(deepest, manifold.getContactPoint(i).getDistance());
    }
    return deepest;
}

TEST(RoundBoxAlgorithm, AnUprightCapsuleTouchesWithItsLowerEnd) {
    for (bool boxFirst : {false, true}) {
        Pair pair;
        // The box's top is at y = 0.5; the core's lower end at 1.0 - 0.5 = 0.5, its skin at 0.25:
        // 0.25 m into the box.
        const btPersistentManifold& manifold =
            *pair.Collide(At({0.0f, 1.0f, 0.0f}), At({0.0f, 0.0f, 0.0f}), boxFirst);
        ASSERT_EQ(manifold.getNumContacts(), 1);
        // Whatever order Bullet pairs them in, the manifold holds the capsule first, so its
        // points lie on the box with the box's normal.
        EXPECT_EQ(manifold.getBody0(), &pair.CapsuleObject(boxFirst));
        const btManifoldPoint& point = manifold.getContactPoint(0);
        EXPECT_NEAR(point.getDistance(), -0.25f, 1e-5f);
        EXPECT_NEAR(point.m_normalWorldOnB.y(), 1.0f, 1e-5f);
        EXPECT_NEAR(point.getPositionWorldOnB().y(), 0.5f, 1e-5f);
    }
}

TEST(RoundBoxAlgorithm, ACapsuleLyingOnAFaceTouchesAtBothEnds) {
    Pair pair;
    // Lying along X, 0.2 m above the top face: its skin 0.2 - 0.25 = -0.05 into it.
    const btQuaternion lying(btVector3(0.0f, 0.0f, 1.0f), kPi / 2.0f);
    const btPersistentManifold& manifold =
        *pair.Collide(At({0.3f, 0.7f, 0.0f}, lying), At({0.0f, 0.0f, 0.0f}));
    ASSERT_GE(manifold.getNumContacts(), 2);
    float lowX = 1e9f;
    float highX = -1e9f;
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        EXPECT_NEAR(manifold.getContactPoint(i).getDistance(), -0.05f, 1e-5f);
        lowX = std::min(lowX, manifold.getContactPoint(i).getPositionWorldOnB().x());
        highX = std::max(highX, manifold.getContactPoint(i).getPositionWorldOnB().x());
    }
    // The core runs from x = 0.3 - 0.5 to 0.3 + 0.5.
    EXPECT_NEAR(lowX, -0.2f, 1e-4f);
    EXPECT_NEAR(highX, 0.8f, 1e-4f);
}

TEST(RoundBoxAlgorithm, ASlantedCapsuleNearAnEdgeMeasuresToTheEdge) {
    Pair pair;
    // The box edge runs along Z at x = 2, y = 0.5; the capsule, tilted 45 degrees about Z, stands
    // beside it with its centre at (2.6, 1.1).
    const btQuaternion tilt(btVector3(0.0f, 0.0f, 1.0f), kPi / 4.0f);
    // Core direction (-sin 45, cos 45, 0); lower end at (2.6 + 0.3536, 1.1 - 0.3536) =
    // (2.9536, 0.7464), which is nearest the edge (2, 0.5): distance sqrt(0.9536^2 + 0.2464^2)
    // = 0.98492; skin distance 0.98492 - 0.25 = 0.73492: beyond contact.
    EXPECT_EQ(Contacts(pair.Collide(At({2.6f, 1.1f, 0.0f}, tilt), At({0.0f, 0.0f, 0.0f}))), 0);
}

TEST(RoundBoxAlgorithm, ACapsuleCrossingAnEdgeFindsThePointOfTheCoreNearestIt) {
    Pair pair;
    // Core along X at height 0.6 across the corner region beyond x = 2: from x = 1.7 to 2.7.
    // Its points over the box (x <= 2) are 0.1 above the top: distance 0.1, skin -0.15.
    const btQuaternion lying(btVector3(0.0f, 0.0f, 1.0f), kPi / 2.0f);
    const btPersistentManifold& manifold =
        *pair.Collide(At({2.2f, 0.6f, 0.0f}, lying), At({0.0f, 0.0f, 0.0f}));
    ASSERT_GE(manifold.getNumContacts(), 1);
    EXPECT_NEAR(Deepest(manifold), -0.15f, 1e-4f);
}

TEST(RoundBoxAlgorithm, ACapsulePassingOverAnEdgeTouchesAtItsNearestPoint) {
    Pair pair;
    // The core runs from (2.3, 0.3) to (1.5, 0.9), 1 m long along (-0.8, 0.6): turned 53.13
    // degrees about Z from upright. Neither end is nearest the box: from (1.5, 0.9) + t (0.8,
    // -0.6) the distance to the top face falls as 0.4 - 0.6 t up to x = 2, and beyond, to the
    // edge (2, 0.5), it is sqrt((0.8 t - 0.5)^2 + (0.4 - 0.6 t)^2), least at t = 0.64: the point
    // (2.012, 0.516), 0.02 from the edge, so the skin is 0.02 - 0.25 = -0.23 deep, pushed along
    // (0.012, 0.016) / 0.02 = (0.6, 0.8). The ends are 0.3 and 0.4 away, beyond contact.
    const btQuaternion turned(btVector3(0.0f, 0.0f, 1.0f), std::atan2(0.8f, 0.6f));
    const btPersistentManifold& manifold =
        *pair.Collide(At({1.9f, 0.6f, 0.0f}, turned), At({0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(manifold.getNumContacts(), 1);
    const btManifoldPoint& point = manifold.getContactPoint(0);
    EXPECT_NEAR(point.getDistance(), -0.23f, 1e-4f);
    EXPECT_NEAR(point.m_normalWorldOnB.x(), 0.6f, 1e-3f);
    EXPECT_NEAR(point.m_normalWorldOnB.y(), 0.8f, 1e-3f);
    EXPECT_NEAR(point.getPositionWorldOnB().x(), 2.0f, 1e-4f);
    EXPECT_NEAR(point.getPositionWorldOnB().y(), 0.5f, 1e-4f);
}

struct SphereCase {
    const char* what;
    btVector3 centre;
    float distance;   // expected skin distance, negative inside
    btVector3 normal; // expected, from the box toward the sphere
};

TEST(RoundBoxAlgorithm, ASphereTouchesWithOnePoint) {
    const SphereCase cases[] = {
        // Over the top face (y = 0.5) by 0.2: the skin (radius 0.25) 0.05 into it.
        {"on the top face", {0.0f, 0.7f, 0.0f}, -0.05f, {0.0f, 1.0f, 0.0f}},
        // Beyond the edge (2, 0.5) by (0.1, 0.1): sqrt(0.02) = 0.14142 from it, 0.10858 deep.
        {"by the edge", {2.1f, 0.6f, 0.0f}, -0.10858f, {0.70711f, 0.70711f, 0.0f}},
        // Sunk 0.1 behind the side face x = 2 (0.5 below the top): out through the side, the
        // centre 0.1 and the skin 0.35 deep.
        {"sunk behind a side", {1.9f, 0.0f, 0.0f}, -0.35f, {1.0f, 0.0f, 0.0f}},
    };
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.what);
        btSphereShape sphere(0.25f);
        Pair pair(&sphere);
        const btPersistentManifold* manifold = pair.Collide(At(c.centre), At({0.0f, 0.0f, 0.0f}));
        ASSERT_EQ(Contacts(manifold), 1);
        const btManifoldPoint& point = manifold->getContactPoint(0);
        EXPECT_NEAR(point.getDistance(), c.distance, 1e-4f);
        EXPECT_NEAR(point.m_normalWorldOnB.x(), c.normal.x(), 1e-4f);
        EXPECT_NEAR(point.m_normalWorldOnB.y(), c.normal.y(), 1e-4f);
        EXPECT_NEAR(point.m_normalWorldOnB.z(), c.normal.z(), 1e-4f);
    }
}

TEST(RoundBoxAlgorithm, ACoreInsideTheBoxLeavesThroughTheNearestFace) {
    Pair pair;
    // Upright, centre 0.1 below the top face: the core runs from y = -0.1 to 0.9. Clearing the
    // top face needs 0.5 - (-0.1) = 0.6 of travel (the bottom face 1.4, the sides 2): the lower
    // end is 0.6 deep, its skin 0.85.
    const btPersistentManifold& manifold =
        *pair.Collide(At({0.0f, 0.4f, 0.0f}), At({0.0f, 0.0f, 0.0f}));
    ASSERT_GE(manifold.getNumContacts(), 1);
    EXPECT_NEAR(Deepest(manifold), -0.85f, 1e-4f);
}

TEST(RoundBoxAlgorithm, FollowsARotatedBox) {
    Pair pair;
    // The box turned 90 degrees about X: its 0.5 half extent now lies along Z.
    const btQuaternion turned(btVector3(1.0f, 0.0f, 0.0f), kPi / 2.0f);
    // An upright capsule beside it at z = 1.0: core 1.0 - 0.5 = 0.5 from the face, skin 0.25.
    EXPECT_EQ(Contacts(pair.Collide(At({0.0f, 0.0f, 1.0f}), At({0.0f, 0.0f, 0.0f}, turned))), 0);
    Pair touching;
    // At z = 0.7: 0.2 from the face, skin -0.05.
    const btPersistentManifold& manifold =
        *touching.Collide(At({0.0f, 0.0f, 0.7f}), At({0.0f, 0.0f, 0.0f}, turned));
    ASSERT_GE(manifold.getNumContacts(), 1);
    EXPECT_NEAR(Deepest(manifold), -0.05f, 1e-4f);
}

TEST(RoundBoxAlgorithm, CapsulesStandAndLieOnAFloorAtTheirHeights) {
    PhysicsFixture scene;
    scene.Floor();
    GameObject& standing = scene.Object("Standing", {0.0f, 1.0f, 0.0f});
    standing.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    CapsuleCollider& upright = standing.AddComponent<CapsuleCollider>();
    upright.SetRadius(0.25f);
    upright.SetHeight(1.0f);
    GameObject& lying = scene.Object("Lying", {3.0f, 1.0f, 0.0f});
    lying.AddComponent<Rigidbody>();
    CapsuleCollider& flat = lying.AddComponent<CapsuleCollider>();
    flat.SetRadius(0.25f);
    flat.SetHeight(1.0f);
    flat.SetDirection(0);
    // Sunk halfway into the floor at the start: pushed out.
    GameObject& sunk = scene.Object("Sunk", {-3.0f, 0.1f, 0.0f});
    sunk.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    CapsuleCollider& buried = sunk.AddComponent<CapsuleCollider>();
    buried.SetRadius(0.25f);
    buried.SetHeight(1.0f);
    scene.step.Frames(150);
    EXPECT_NEAR(standing.GetTransform().Position().y, 0.5f, 0.01f);
    EXPECT_NEAR(lying.GetTransform().Position().y, 0.25f, 0.01f);
    EXPECT_NEAR(lying.GetTransform().Right().y, 0.0f, 0.01f);
    EXPECT_NEAR(sunk.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST(RoundBoxAlgorithm, BallsDroppedOnAFloorRestOnIt) {
    PhysicsFixture scene;
    scene.Floor();
    GameObject& ball = scene.Ball("Ball", {0.0f, 2.0f, 0.0f});
    GameObject& sunk = scene.Ball("Sunk", {3.0f, 0.2f, 0.0f});
    scene.step.Frames(150);
    // Radius 0.5 on the top face at y = 0; the sunk one is pushed out to the same height.
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);
    EXPECT_NEAR(sunk.GetTransform().Position().y, 0.5f, 0.02f);
}

} // namespace
} // namespace pulley
