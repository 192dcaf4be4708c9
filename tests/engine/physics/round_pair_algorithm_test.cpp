// Contacts between capsules and spheres, checked against distances worked out by hand.
#include "engine/core/math.h"
#include "engine/physics/round_pair_algorithm.h"
#include "tests/engine/physics/physics_fixture.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

namespace pulley {
namespace {

using physics_detail::ClosestSegmentParameters;
using physics_detail::RoundPairAlgorithm;
using testing::PhysicsFixture;

struct SegmentCase {
    btVector3 p1, q1, p2, q2;
    float s, t; // expected parameters
};

TEST(RoundPairAlgorithm, FindsTheClosestPointsOfTwoSegments) {
    const SegmentCase cases[] = {
        // Crossing at right angles above each other: the middles.
        {{-1, 0, 0}, {1, 0, 0}, {0, 1, -1}, {0, 1, 1}, 0.5f, 0.5f},
        // The second lies beyond the first's end: the first's end against the second's nearest.
        {{0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, 1.0f, 0.5f},
        // Parallel, overlapping over x in [0.5, 1]: the middle of the overlap, x = 0.75.
        {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {1.5f, 1, 0}, 0.75f, 0.25f},
        // Parallel and apart along their line: the facing ends.
        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, 1.0f, 0.0f},
        // A point (zero length) against a segment.
        {{0.25f, 2, 0}, {0.25f, 2, 0}, {0, 0, 0}, {1, 0, 0}, 0.0f, 0.25f},
    };
    for (const SegmentCase& c : cases) {
        btScalar s = -1.0f;
        btScalar t = -1.0f;
        ClosestSegmentParameters(c.p1, c.q1, c.p2, c.q2, s, t);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

// A bare collision world with the algorithm registered, holding two capsules (radius 0.25, core
// 1 m along Y) unless given other shapes.
class Pair {
public:
    explicit Pair(btCollisionShape* a = nullptr, btCollisionShape* b = nullptr)
        : _dispatcher(&_configuration)
        , _world(&_dispatcher, &_broadphase, &_configuration) {
        physics_detail::RegisterRoundPairs(_dispatcher, _create);
        _a.setCollisionShape(a != nullptr ? a : &_capsule);
        _b.setCollisionShape(b != nullptr ? b : &_capsule);
        _world.addCollisionObject(&_a);
        _world.addCollisionObject(&_b);
    }
    ~Pair() {
        _world.removeCollisionObject(&_a);
        _world.removeCollisionObject(&_b);
    }

    /// Places the two and finds their contacts; null when they hold no manifold.
    const btPersistentManifold* Collide(const btTransform& a, const btTransform& b) {
        _a.setWorldTransform(a);
        _b.setWorldTransform(b);
        _world.performDiscreteCollisionDetection();
        return _dispatcher.getNumManifolds() > 0 ? _dispatcher.getManifoldByIndexInternal(0)
                                                 : nullptr;
    }

    /// The contact's normal turned to point from the second object toward the first, whichever
    /// order Bullet paired them in.
    btVector3 NormalTowardFirst(const btPersistentManifold& manifold) const {
        const btVector3 normal = manifold.getContactPoint(0).m_normalWorldOnB;
        return manifold.getBody0() == &_a ? normal : -normal;
    }

private:
    btCapsuleShape _capsule{0.25f, 1.0f};
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    RoundPairAlgorithm::CreateFunc _create;
    btCollisionObject _a;
    btCollisionObject _b;
};

btTransform At(btVector3 origin, btQuaternion rotation = btQuaternion::getIdentity()) {
    return btTransform(rotation, origin);
}

TEST(RoundPairAlgorithm, SideBySideCapsulesTouchAcrossTheirCores) {
    Pair pair;
    // Cores 0.45 apart: skins 0.45 - 0.5 = -0.05.
    const btPersistentManifold* manifold = pair.Collide(At({0, 0, 0}), At({0.45f, 0, 0}));
    ASSERT_NE(manifold, nullptr);
    ASSERT_EQ(manifold->getNumContacts(), 1);
    const btManifoldPoint& point = manifold->getContactPoint(0);
    EXPECT_NEAR(point.getDistance(), -0.05f, 1e-5f);
    // Normal on the second body toward the first, whichever Bullet made first.
    const float sign =
        manifold->getBody0()->getWorldTransform().getOrigin().x() < 0.1f ? -1.0f : 1.0f;
    EXPECT_NEAR(point.m_normalWorldOnB.x(), sign, 1e-5f);
}

TEST(RoundPairAlgorithm, HoldsAManifoldOnlyWhileTheyAreClose) {
    Pair pair;
    // At (0.53, 0, 0.1) the bounding boxes overlap (each reaches 0.25 + Bullet's 0.02 margin from
    // its centre along X), but the cores are sqrt(0.53^2 + 0.1^2) = 0.539 apart: the skins 0.039
    // apart, beyond the 0.015 contact distance (0.02 times the 0.75 bounding radius).
    EXPECT_EQ(pair.Collide(At({0, 0, 0}), At({0.53f, 0, 0.1f})), nullptr);
    ASSERT_NE(pair.Collide(At({0, 0, 0}), At({0.45f, 0, 0})), nullptr);
    EXPECT_EQ(pair.Collide(At({0, 0, 0}), At({0.53f, 0, 0.1f})), nullptr);
}

TEST(RoundPairAlgorithm, CrossedCapsulesTouchAtTheCrossing) {
    Pair pair;
    // B lies along Z, 0.4 above A's top core end (y = 0.5): skins 0.4 - 0.5 = -0.1.
    const btQuaternion lying(btVector3(1, 0, 0), kPi / 2.0f);
    const btPersistentManifold* manifold = pair.Collide(At({0, 0, 0}), At({0, 0.9f, 0}, lying));
    ASSERT_NE(manifold, nullptr);
    ASSERT_EQ(manifold->getNumContacts(), 1);
    EXPECT_NEAR(manifold->getContactPoint(0).getDistance(), -0.1f, 1e-5f);
}

struct SphereCase {
    const char* what;
    float radiusA;    // 0: the pair's capsule
    btVector3 at;     // A's centre; B sits at the origin
    float radiusB;    // 0: the pair's capsule
    float distance;   // expected, negative when they overlap
    btVector3 normal; // expected, from B toward A
};

TEST(RoundPairAlgorithm, MeasuresSpheresAsCapsulesWithoutACore) {
    const SphereCase cases[] = {
        // The core runs from y = -0.5 to 0.5. Beside it at (0.4, 0.3): 0.4 from the core point
        // (0, 0.3), skins 0.4 - 0.2 - 0.25 = -0.05 apart, across X.
        {"beside a capsule", 0.2f, {0.4f, 0.3f, 0.0f}, 0.0f, -0.05f, {1.0f, 0.0f, 0.0f}},
        // Above its top end (0, 0.5): 0.4 from it, the same -0.05, along Y.
        {"above a capsule", 0.2f, {0.0f, 0.9f, 0.0f}, 0.0f, -0.05f, {0.0f, 1.0f, 0.0f}},
        // A capsule over a sphere: the sphere is A's core point measured from B's segment.
        {"a sphere under a capsule", 0.0f, {0.0f, 0.9f, 0.0f}, 0.2f, -0.05f, {0.0f, 1.0f, 0.0f}},
        // Two spheres 0.3 apart along Z: 0.3 - 0.2 - 0.2 = -0.1.
        {"two spheres", 0.2f, {0.0f, 0.0f, 0.3f}, 0.2f, -0.1f, {0.0f, 0.0f, 1.0f}},
        // On one centre there is no way out but the agreed one: up, the whole 0.4 deep.
        {"two spheres on one centre", 0.2f, {0.0f, 0.0f, 0.0f}, 0.2f, -0.4f, {0.0f, 1.0f, 0.0f}},
    };
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.what);
        btSphereShape sphereA(c.radiusA);
        btSphereShape sphereB(c.radiusB);
        Pair pair(c.radiusA > 0.0f ? &sphereA : nullptr, c.radiusB > 0.0f ? &sphereB : nullptr);
        const btPersistentManifold* manifold = pair.Collide(At(c.at), At({0.0f, 0.0f, 0.0f}));
        ASSERT_NE(manifold, nullptr);
        ASSERT_EQ(manifold->getNumContacts(), 1);
        EXPECT_NEAR(manifold->getContactPoint(0).getDistance(), c.distance, 1e-5f);
        const btVector3 normal = pair.NormalTowardFirst(*manifold);
        EXPECT_NEAR(normal.x(), c.normal.x(), 1e-5f);
        EXPECT_NEAR(normal.y(), c.normal.y(), 1e-5f);
        EXPECT_NEAR(normal.z(), c.normal.z(), 1e-5f);
    }
}

TEST(RoundPairAlgorithm, ASphereOnACapsulesCoreLeavesAcrossIt) {
    btSphereShape sphere(0.2f);
    Pair pair(&sphere);
    // Centred on the core at (0, 0.2): no direction between them, so across the core's axis, the
    // whole 0.2 + 0.25 deep.
    const btPersistentManifold* manifold = pair.Collide(At({0.0f, 0.2f, 0.0f}), At({0, 0, 0}));
    ASSERT_NE(manifold, nullptr);
    ASSERT_EQ(manifold->getNumContacts(), 1);
    EXPECT_NEAR(manifold->getContactPoint(0).getDistance(), -0.45f, 1e-5f);
    const btVector3 normal = pair.NormalTowardFirst(*manifold);
    EXPECT_NEAR(normal.y(), 0.0f, 1e-5f);
    EXPECT_NEAR(normal.length(), 1.0f, 1e-5f);
}

TEST(RoundPairAlgorithm, ASphereHoldsAManifoldOnlyWhileClose) {
    btSphereShape sphere(0.2f);
    Pair pair(&sphere);
    // At x = 0.47 the bounding boxes overlap (0.2 and 0.25, each grown by Bullet's 0.02, reach
    // 0.49 together), but the skins are 0.47 - 0.45 = 0.02 apart, beyond the pair's contact
    // distance: 0.02 times the sphere's bounding radius (0.2 x sqrt 3), 0.007.
    EXPECT_EQ(pair.Collide(At({0.47f, 0.0f, 0.0f}), At({0, 0, 0})), nullptr);
    ASSERT_NE(pair.Collide(At({0.4f, 0.0f, 0.0f}), At({0, 0, 0})), nullptr);
    EXPECT_EQ(pair.Collide(At({0.47f, 0.0f, 0.0f}), At({0, 0, 0})), nullptr);
}

TEST(RoundPairAlgorithm, ABallRestsOnTopOfAStandingCapsule) {
    PhysicsFixture scene;
    GameObject& post = scene.Object("Post", {0.0f, 0.0f, 0.0f});
    post.AddComponent<Rigidbody>().SetKinematic(true);
    CapsuleCollider& shape = post.AddComponent<CapsuleCollider>();
    shape.SetRadius(0.25f);
    shape.SetHeight(1.5f);
    GameObject& ball = scene.Ball("Ball", {0.0f, 2.0f, 0.0f});
    scene.step.Frames(150);
    // The core's top end is at 0.75 - 0.25 = 0.5; the ball (radius 0.5) rests 0.25 + 0.5 above it.
    EXPECT_NEAR(ball.GetTransform().Position().y, 1.25f, 0.01f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.0f, 1e-4f);
}

TEST(RoundPairAlgorithm, StackedCapsulesRestOnEachOther) {
    PhysicsFixture scene;
    scene.Floor();
    GameObject* capsules[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject& capsule = scene.Object("Capsule", {0.0f, 0.6f + 1.1f * i, 0.0f});
        capsule.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation |
                                                         RigidbodyConstraints::FreezePositionX |
                                                         RigidbodyConstraints::FreezePositionZ);
        CapsuleCollider& shape = capsule.AddComponent<CapsuleCollider>();
        shape.SetRadius(0.25f);
        shape.SetHeight(1.0f);
        capsules[i] = &capsule;
    }
    scene.step.Frames(150);
    // Each is 1 m tall: centres at 0.5 and 1.5.
    EXPECT_NEAR(capsules[0]->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(capsules[1]->GetTransform().Position().y, 1.5f, 0.03f);
}

TEST(RoundPairAlgorithm, ACapsuleTriggerSeesACapsuleThatComesAndGoes) {
    PhysicsFixture scene;
    GameObject& volume = scene.Object("Volume", {0.0f, 0.0f, 0.0f});
    CapsuleCollider& zone = volume.AddComponent<CapsuleCollider>();
    zone.SetTrigger(true);
    volume.AddComponent<testing::TriggerProbe>();
    GameObject& runner = scene.Object("Runner", {0.0f, 0.0f, -3.0f});
    Rigidbody& body = runner.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    runner.AddComponent<CapsuleCollider>().SetRadius(0.25f);
    body.SetVelocity({0.0f, 0.0f, 3.0f});
    scene.step.Frames(100); // through and 3 m beyond
    body.SetVelocity({0.0f, 0.0f, -3.0f});
    scene.step.Frames(100); // and back
    EXPECT_EQ(volume.GetComponent<testing::TriggerProbe>()->entered.size(), 2u);
}

} // namespace
} // namespace pulley
