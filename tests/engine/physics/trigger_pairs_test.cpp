// TriggerPairs against the pair cache it listens to, in a bare Bullet collision world.
#include "engine/physics/trigger_pairs.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace pulley {
namespace {

using physics_detail::TriggerPairs;
using ObjectPair = std::pair<const btCollisionObject*, const btCollisionObject*>;

ObjectPair Ordered(const btCollisionObject* a, const btCollisionObject* b) {
    return a < b ? ObjectPair{a, b} : ObjectPair{b, a};
}

// Unit spheres in a collision world whose pair cache reports to a TriggerPairs.
class Scene {
public:
    Scene()
        : _dispatcher(&_configuration)
        , _world(&_dispatcher, &_broadphase, &_configuration) {
        _broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&triggers);
    }
    ~Scene() {
        for (btCollisionObject& object : _objects) {
            if (object.getBroadphaseHandle() != nullptr) {
                _world.removeCollisionObject(&object);
            }
        }
    }

    btCollisionObject& Add(btVector3 at, bool trigger) {
        btCollisionObject& object = _objects[_count++];
        object.setCollisionShape(&_sphere);
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        if (trigger) {
            object.setCollisionFlags(object.getCollisionFlags() |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        _world.addCollisionObject(&object);
        return object;
    }
    void Move(btCollisionObject& object, btVector3 to) {
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), to));
    }
    void Remove(btCollisionObject& object) { _world.removeCollisionObject(&object); }
    void Step() { _world.performDiscreteCollisionDetection(); }

    /// The pairs TriggerPairs holds, as objects.
    std::set<ObjectPair> Tracked() const {
        std::set<ObjectPair> pairs;
        for (const auto& [a, b] : triggers.Pairs()) {
            pairs.insert(Ordered(static_cast<const btCollisionObject*>(a->m_clientObject),
                                 static_cast<const btCollisionObject*>(b->m_clientObject)));
        }
        return pairs;
    }
    /// The pairs of the cache with a trigger in them, found by reading the whole cache.
    std::set<ObjectPair> InCache() {
        std::set<ObjectPair> pairs;
        btOverlappingPairCache& cache = *_broadphase.getOverlappingPairCache();
        for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& pair = cache.getOverlappingPairArrayPtr()[i];
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (!a->hasContactResponse() || !b->hasContactResponse()) {
                pairs.insert(Ordered(a, b));
            }
        }
        return pairs;
    }

    TriggerPairs triggers;

private:
    btSphereShape _sphere{1.0f};
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    std::array<btCollisionObject, 8> _objects;
    std::size_t _count = 0;
};

TEST(TriggerPairs, KeepsThePairsWithATriggerInThem) {
    Scene scene;
    // Unit spheres: T overlaps A and B, A and B overlap each other, C is far from all, and two
    // triggers U and V overlap each other only.
    btCollisionObject& t = scene.Add({0.0f, 0.0f, 0.0f}, true);
    btCollisionObject& a = scene.Add({1.5f, 0.0f, 0.0f}, false);
    btCollisionObject& b = scene.Add({1.5f, 0.0f, 0.5f}, false);
    scene.Add({10.0f, 0.0f, 0.0f}, false);
    btCollisionObject& u = scene.Add({0.0f, 20.0f, 0.0f}, true);
    btCollisionObject& v = scene.Add({1.0f, 20.0f, 0.0f}, true);
    scene.Step();
    const std::set<ObjectPair> expected = {Ordered(&t, &a), Ordered(&t, &b), Ordered(&u, &v)};
    EXPECT_EQ(scene.Tracked(), expected);
    EXPECT_EQ(scene.triggers.Pairs().size(), 3u); // each once
}

TEST(TriggerPairs, ForgetsThePairsOfAnObjectThatLeaves) {
    Scene scene;
    btCollisionObject& t = scene.Add({0.0f, 0.0f, 0.0f}, true);
    btCollisionObject& a = scene.Add({1.5f, 0.0f, 0.0f}, false);
    btCollisionObject& b = scene.Add({-1.5f, 0.0f, 0.0f}, false);
    scene.Step();
    scene.Remove(a);
    EXPECT_EQ(scene.Tracked(), (std::set<ObjectPair>{Ordered(&t, &b)}));
    scene.Remove(t);
    EXPECT_TRUE(scene.triggers.Pairs().empty());
}

TEST(TriggerPairs, FollowsTheCacheAsObjectsComeAndGo) {
    Scene scene;
    scene.Add({0.0f, 0.0f, 0.0f}, true);
    btCollisionObject& a = scene.Add({5.0f, 0.0f, 0.0f}, false);
    btCollisionObject& b = scene.Add({0.0f, 0.0f, 5.0f}, false);
    // A sweeps through T along X and B along Z, at different paces; Bullet drops a pair some
    // steps after its boxes part, and the list must follow the cache either way.
    for (int step = 0; step < 60; ++step) {
        scene.Move(a, {5.0f - 0.2f * static_cast<float>(step), 0.0f, 0.0f});
        scene.Move(b, {0.0f, 0.0f, 5.0f - 0.15f * static_cast<float>(step)});
        scene.Step();
        ASSERT_EQ(scene.Tracked(), scene.InCache()) << "at step " << step;
    }
}

} // namespace
} // namespace pulley
