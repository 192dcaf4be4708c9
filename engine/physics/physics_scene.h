// Scene: the Bullet world behind a PhysicsServer and its bookkeeping (internal to the physics
// module; the server's public header keeps Bullet out of the game's includes).
//
// Components register and leave at once; everything else, including Bullet objects, is built,
// rebuilt and torn down by Synchronize, at the start of each step or query, so that a change made
// anywhere (even inside a trigger handler) applies before the next step.
#pragma once

#include "engine/core/types.h"
#include "engine/physics/dynamics_world.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_statistics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/round_box_algorithm.h"
#include "engine/physics/round_pair_algorithm.h"
#include "engine/physics/shape_cache.h"
#include "engine/physics/trigger_pairs.h"
#include "engine/physics/trigger_tracker.h"

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pulley {
class GameObject;
} // namespace pulley

namespace pulley::physics_detail {

/// An overlap that started: `first` is the trigger (the lower id when both are). The body objects
/// are the objects of the Rigidbodies the colliders belong to, or null.
struct ContactPair {
    Collider* first = nullptr;
    Collider* second = nullptr;
    GameObject* firstBodyObject = nullptr;
    GameObject* secondBodyObject = nullptr;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    /// Throws std::logic_error when the object already has a Rigidbody in the simulation.
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Rope& rope);
    void Remove(Rope& rope);

    Vector3 Gravity() const { return _gravity; }
    void SetGravity(Vector3 gravity) { _gravity = gravity; }
    const LayerCollisionMatrix& Layers() const { return _layers; }
    void SetLayers(const LayerCollisionMatrix& layers);

    /// Applies every pending change to the Bullet world; given a step's length in seconds, also
    /// integrates each body's velocity and forces for that step.
    void Synchronize(std::optional<float> stepSeconds = std::nullopt);
    /// One step of dt seconds; `entered` receives the overlaps that started.
    void Step(float dt, std::vector<ContactPair>& entered);
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float distance,
                                      std::uint32_t layerMask, bool includeTriggers);
    PhysicsStatistics Statistics() const;

private:
    // Synchronisation, in order (physics_scene_sync.cpp).
    void ResolveOwners();
    void DetectChanges();
    void TearDownBodies();
    void Purge();
    void BuildColliders();
    void BuildBodies();
    void SyncPoses(std::optional<float> stepSeconds);
    void SyncPose(BodyRecord& record);
    void SyncRopes();

    void MarkColliderDirty(ColliderRecord& record);
    void TearDown(BodyRecord& record);
    void Build(BodyRecord& record);
    void Build(RopeRecord& record);
    void RemoveObject(btCollisionObject* object);
    void DeleteShape(std::unique_ptr<btCollisionShape>& shape);
    void ForgetDistanceFields(btCollisionShape& shape);
    int GroupOf(int layer) const;
    int MaskOf(int layer) const;

    // Stepping (physics_scene.cpp).
    void IntegrateVelocity(BodyRecord& record, float dt);
    void WriteBack(float dt);
    void PinRopes();
    void ReadRopes();
    void CollectOverlaps(std::vector<ContactPair>& entered);
    void CollectOverlap(const btPersistentManifold& manifold);
    ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) const;

    // Bullet, in construction order.
    RoundBoxAlgorithm::CreateFunc _roundBox;
    RoundBoxAlgorithm::CreateFunc _boxRound;
    RoundPairAlgorithm::CreateFunc _roundPairs;
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    TriggerPairs _triggerPairs; // outlives the broadphase, which reports to it
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<DynamicsWorld> _world;

    ShapeCache _shapes; // outlives the colliders that hold its shapes
    std::vector<std::unique_ptr<ColliderRecord>> _colliders; // creation order
    std::vector<std::unique_ptr<BodyRecord>> _bodies;
    std::vector<std::unique_ptr<RopeRecord>> _ropes;
    std::unordered_map<const GameObject*, BodyRecord*> _bodyByObject;
    std::unordered_map<TriggerTracker::Id, ColliderRecord*> _colliderById;
    std::uint64_t _nextColliderId = 1;
    bool _topologyChanged = false; // a body came or went: every owner is looked up again
    bool _anyDead = false;
    bool _layersChanged = false;

    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    LayerCollisionMatrix _layers;
    TriggerTracker _triggers;
    std::vector<std::pair<TriggerTracker::Id, TriggerTracker::Id>> _enteredIds;
    btManifoldArray _pairManifolds;
};

} // namespace pulley::physics_detail
