/*
 * Drives a Bullet world for colliders, rigid bodies and ropes: registers them, steps them, reports
 * overlaps that began and answers raycasts. Registration only makes or flags records; Synchronize,
 * run first by Step and Raycast, turns them into Bullet objects. A step then goes through Bullet's
 * solver, WriteBack to the transforms, ReadRopes and CollectOverlaps, in that order, as the later
 * stages read the solved state. Bullet objects lead back to records through the ObjectKind in the
 * user index and the record in the user pointer, which the filter, the ray callback and ColliderOf
 * rely on.
 */
#include "engine/physics/physics_scene.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rope.h"

#include <stdexcept>

namespace pulley::physics_detail {

namespace {

constexpr int kSolverIterations = 6;

/// What a collision object belongs to, for the pair filter.
const BodyRecord* OwnerOf(const btCollisionObject& object) {
    // The user index tells which record type the user pointer holds, so it has to be read before
    // the cast. Static colliders and ropes take the default branch: they have no owner.
    switch (static_cast<ObjectKind>(object.getUserIndex())) {
    case ObjectKind::AttachedTrigger:
        return static_cast<const ColliderRecord*>(object.getUserPointer())->owner;
    case ObjectKind::Body:
        return static_cast<const BodyRecord*>(object.getUserPointer());
    default:
        return nullptr;
    }
}

bool IsTrigger(const btCollisionObject& object) {
    return (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

/// Broadphase pairs: layers must collide both ways; static scenery never meets static scenery;
/// ropes never meet triggers; a body never meets its own triggers.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Each layer is one bit, so layer 3 has group 8 and passes only if the other mask contains
        // 8. The tests are against zero because the group of layer 31 would be the sign bit of an
        // int.
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto& objectA = *static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto& objectB = *static_cast<const btCollisionObject*>(b->m_clientObject);
        const auto kindA = static_cast<ObjectKind>(objectA.getUserIndex());
        const auto kindB = static_cast<ObjectKind>(objectB.getUserIndex());
        if (kindA == ObjectKind::StaticCollider && kindB == ObjectKind::StaticCollider) {
            return false;
        }
        if ((kindA == ObjectKind::Rope && IsTrigger(objectB)) ||
            (kindB == ObjectKind::Rope && IsTrigger(objectA))) {
            return false;
        }
        // A null owner has to pass at once: with both owners null, as for a rope against a static
        // collider, the comparison alone would take them for the same body and drop the pair.
        const BodyRecord* ownerA = OwnerOf(objectA);
        return ownerA == nullptr || ownerA != OwnerOf(objectB);
    }
};

/// The nearest hit on the wanted layers, remembering which child of a compound it was.
class LayerRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    LayerRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                     bool includeTriggers)
        : ClosestRayResultCallback(from, to)
        , _layerMask(layerMask)
        , _includeTriggers(includeTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (static_cast<ObjectKind>(object.getUserIndex()) == ObjectKind::Rope) {
            return false;
        }
        if (!_includeTriggers && IsTrigger(object)) {
            return false;
        }
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & _layerMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // Bullet reports a hit only when it is nearer than the last, so overwriting the index
        // keeps it matched to the hit the base class stores. With -1, no child is known and
        // ColliderOf takes the first solid.
        childIndex =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int childIndex = -1;

private:
    std::uint32_t _layerMask;
    bool _includeTriggers;
};

Vector3 Masked(Vector3 v, const std::array<bool, 3>& frozen) {
    for (int axis = 0; axis < 3; ++axis) {
        if (frozen[axis]) {
            v[axis] = 0.0f;
        }
    }
    return v;
}

bool AllFrozen(const std::array<bool, 3>& frozen) {
    return frozen[0] && frozen[1] && frozen[2];
}

// First-order step, with the spin on the left because angular velocity is in world axes. From
// identity, 2 rad/s about y over 0.02 s adds 0.02 to y, a turn of about 0.04 rad. The sum is
// longer than a unit quaternion, hence the normalize.
Quaternion Integrate(const Quaternion& rotation, Vector3 angularVelocity, float dt) {
    const Quaternion spin(0.0f, angularVelocity.x, angularVelocity.y, angularVelocity.z);
    return glm::normalize(rotation + spin * rotation * (0.5f * dt));
}

} // namespace

// The callback handed to the shape cache reaches into _world. Members die in reverse order of
// declaration, so the cache, declared after _world, goes while the world is still there.
Scene::Scene()
    : _shapes([this](btCollisionShape& shape) { ForgetDistanceFields(shape); }) {
    _configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    RegisterRoundBox(*_dispatcher, _roundBox, _boxRound);
    RegisterRoundPairs(*_dispatcher, _roundPairs);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _filter = std::make_unique<PairFilter>();
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    _broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(&_triggerPairs);
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                             _configuration.get());
    _world->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    // Game engines solve contacts in 6 passes by default; Bullet's 10 cost the crowd two thirds
    // more solver time without a difference a player sees. Each friction row is solved right
    // after its contact's, while the two bodies are in cache.
    btContactSolverInfo& solver = _world->getSolverInfo();
    solver.m_numIterations = kSolverIterations;
    solver.m_solverMode |= SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
    // Continuous collision detection is off for every body, yet with this flag Bullet widens each
    // body's bounding box by its predicted motion every step: extra pairs in which the narrow
    // phase, working on the poses the step starts from, could find nothing anyway.
    _world->getDispatchInfo().m_useContinuous = false;
    _world->getWorldInfo().m_gravity = ToBullet(_gravity);
}

Scene::~Scene() {
    // Bullet's world touches every object it still holds when it goes, so they all leave first.
    for (auto& record : _ropes) {
        if (record->soft != nullptr && record->soft->getBroadphaseHandle() != nullptr) {
            _world->removeSoftBody(record->soft.get());
        }
    }
    for (auto& record : _bodies) {
        RemoveObject(record->rigid.get());
    }
    for (auto& record : _colliders) {
        RemoveObject(record->object.get());
    }
    // Rigid bodies and compounds point at shapes held by the collider records, so bodies are freed
    // before colliders.
    _ropes.clear();
    _bodies.clear();
    _colliders.clear();
}

// --- Registration ----------------------------------------------------------------------------

void Scene::Add(Collider& collider) {
    // Creates the record only; the Bullet object follows at the next Synchronize. Records sit
    // behind unique_ptr, so plain pointers to them stay good when the vector grows. Ids count up,
    // so a new collider can't be mistaken for an old one in the overlap tracking.
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->transform = &collider.GetTransform();
    record->id = _nextColliderId++;
    collider._record = record.get();
    _colliderById[record->id] = record.get();
    _colliders.push_back(std::move(record));
}

// The record stays behind with a null component until Purge, because a Bullet object or a body may
// still point at it. A collider without a record is ignored, so a second call does nothing.
void Scene::Remove(Collider& collider) {
    ColliderRecord* record = collider._record;
    if (record == nullptr) {
        return;
    }
    collider._record = nullptr;
    record->collider = nullptr;
    if (record->builtInto != nullptr) {
        record->builtInto->needsBuild = true;
    }
    // CollectOverlaps looks ids up with at(), which throws for an id that Purge has erased, so the
    // tracker is told to drop this one now.
    _triggers.Forget(record->id);
    _anyDead = true;
}

void Scene::Add(Rigidbody& body) {
    const GameObject* object = &body.GetGameObject();
    // Checked before anything is written, so the throw leaves the scene as it was. One body per
    // object is what lets ResolveOwners find owners by object.
    if (_bodyByObject.contains(object)) {
        throw std::logic_error("'" + body.Name() +
                               "' already has a Rigidbody; only the first one simulates");
    }
    auto record = std::make_unique<BodyRecord>();
    record->body = &body;
    record->object = object;
    record->transform = &body.GetTransform();
    body._record = record.get();
    _bodyByObject[object] = record.get();
    _bodies.push_back(std::move(record));
    _topologyChanged = true;
}

// The map entry goes at once, so the owner lookup no longer finds this body and the object can
// take a new Rigidbody straight away. The record lives on until Purge, as colliders may still name
// it as owner.
void Scene::Remove(Rigidbody& body) {
    BodyRecord* record = body._record;
    if (record == nullptr) {
        return;
    }
    body._record = nullptr;
    record->body = nullptr;
    record->needsBuild = true;
    _bodyByObject.erase(record->object);
    _topologyChanged = true;
    _anyDead = true;
}

void Scene::Add(Rope& rope) {
    auto record = std::make_unique<RopeRecord>();
    record->rope = &rope;
    rope._record = record.get();
    _ropes.push_back(std::move(record));
}

void Scene::Remove(Rope& rope) {
    RopeRecord* record = rope._record;
    if (record == nullptr) {
        return;
    }
    rope._record = nullptr;
    record->rope = nullptr;
    _anyDead = true;
}

void Scene::SetLayers(const LayerCollisionMatrix& layers) {
    // An equal matrix is dropped here because a real change makes the next Synchronize rebuild
    // every collider and body: Bullet takes the group and mask when an object is added.
    if (layers == _layers) {
        return;
    }
    _layers = layers;
    _layersChanged = true;
}

// --- Stepping --------------------------------------------------------------------------------

void Scene::Step(float dt, std::vector<ContactPair>& entered) {
    Synchronize(dt);
    _world->getWorldInfo().m_gravity = ToBullet(_gravity);
    // With a substep limit of 0, Bullet takes a single step of dt instead of splitting time into
    // fixed steps, which matches the dt used by IntegrateVelocity and WriteBack.
    _world->stepSimulation(dt, 0, dt);
    WriteBack(dt);
    ReadRopes();
    CollectOverlaps(entered);
    btSparseSdf<3>& fields = _world->getWorldInfo().m_sparsesdf;
    if (fields.ncells > 0) {
        fields.GarbageCollect();
    }
}

void Scene::IntegrateVelocity(BodyRecord& record, float dt) {
    Rigidbody& body = *record.body;
    // Taken and cleared before the kinematic test, so forces put on a kinematic body are thrown
    // away and do not burst out when it turns dynamic.
    const Rigidbody::Pending pending = body._pending;
    body._pending = {};
    if (record.builtKinematic) {
        return;
    }
    const float inverseMass = 1.0f / body._mass;
    Vector3 v = body._velocity;
    const Vector3 gravity = body._useGravity ? _gravity : Vector3(0.0f);
    // Forces and accelerations act over dt, impulses and velocity changes at once. At mass 2 and
    // dt 0.02, a force of 10 adds 0.1 to the speed and an impulse of 10 adds 5.
    v += (gravity + pending.force * inverseMass + pending.acceleration) * dt +
         pending.impulse * inverseMass + pending.velocityChange;
    // Dividing keeps strong drag from turning the motion round: drag 100 at dt 0.02 leaves a third
    // of the speed, where multiplying by 1 - drag * dt would reverse it.
    v /= 1.0f + body._drag * dt;

    Vector3 w = body._angularVelocity;
    const Vector3 angularMomentum = pending.torque * dt + pending.angularImpulse;
    if (angularMomentum != Vector3(0.0f)) {
        if (record.rigid != nullptr) {
            record.rigid->updateInertiaTensor();
            w += ToVector3(record.rigid->getInvInertiaTensorWorld() * ToBullet(angularMomentum));
        } else {
            // A point mass turns like a solid ball of unit radius: I = 2/5 m.
            w += angularMomentum * (2.5f * inverseMass);
        }
    }
    w += pending.angularAcceleration * dt + pending.angularVelocityChange;
    w /= 1.0f + body._angularDrag * dt;

    // Masked last, so no force or impulse gets through on a frozen axis. SyncPose runs just before
    // for the same body and has brought the applied flags up to date.
    v = Masked(v, record.appliedFreezePosition);
    w = Masked(w, record.appliedFreezeRotation);
    body._velocity = v;
    body._angularVelocity = w;
    if (record.rigid != nullptr) {
        record.rigid->setLinearVelocity(ToBullet(v));
        record.rigid->setAngularVelocity(ToBullet(w));
    }
}

void Scene::WriteBack(float dt) {
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        PrefetchBody(_bodies, i);
        BodyRecord& record = *_bodies[i];
        if (record.body == nullptr) {
            continue;
        }
        Rigidbody& body = *record.body;
        if (record.builtKinematic) {
            const bool simulated = record.rigid != nullptr;
            body._velocity =
                simulated ? ToVector3(record.rigid->getLinearVelocity()) : Vector3(0.0f);
            body._angularVelocity =
                simulated ? ToVector3(record.rigid->getAngularVelocity()) : Vector3(0.0f);
            continue;
        }
        Vector3 center;
        Quaternion rotation;
        if (record.rigid != nullptr) {
            const btTransform& pose = record.rigid->getWorldTransform();
            center = ToVector3(pose.getOrigin());
            rotation = ToQuaternion(pose.getRotation());
            body._velocity = ToVector3(record.rigid->getLinearVelocity());
            body._angularVelocity = ToVector3(record.rigid->getAngularVelocity());
        } else {
            record.pointPosition += body._velocity * dt;
            record.pointRotation = Integrate(record.pointRotation, body._angularVelocity, dt);
            center = record.pointPosition;
            rotation = record.pointRotation;
        }
        const bool rotationFrozen = AllFrozen(record.appliedFreezeRotation);
        // With all three axes frozen the stored rotation is used as it is, so rounding can't make
        // the body drift. One or two frozen axes rely on the angular factor and the masked
        // velocity.
        if (rotationFrozen) {
            rotation = record.frozenRotation;
        }
        // Bullet's pose is that of the centre of mass, so the offset is undone here: an unrotated
        // body with its centre at (5, 2, 0) and centerOfMass (0, 1, 0) has its origin at (5, 1,
        // 0).
        Vector3 origin = center - rotation * record.centerOfMass;
        for (int axis = 0; axis < 3; ++axis) {
            if (record.appliedFreezePosition[axis]) {
                origin[axis] = record.frozenPosition[axis];
            }
        }
        Transform& transform = *record.transform;
        transform.SetPosition(origin);
        if (!rotationFrozen) {
            transform.SetRotation(rotation);
        }
        // Read back from the transform instead of kept from above: passing through a parent can
        // round the values, and SyncPose compares exactly, so any difference would look like a
        // move by the game.
        record.syncedPosition = transform.Position();
        record.syncedRotation = transform.Rotation();
    }
}

void Scene::ReadRopes() {
    for (auto& record : _ropes) {
        if (record->rope == nullptr || record->soft == nullptr) {
            continue;
        }
        const btSoftBody::tNodeArray& nodes = record->soft->m_nodes;
        std::vector<Vector3>& points = record->rope->_points;
        points.resize(static_cast<std::size_t>(nodes.size()));
        for (int i = 0; i < nodes.size(); ++i) {
            points[static_cast<std::size_t>(i)] = ToVector3(nodes[i].m_x);
        }
    }
}

// --- Overlaps --------------------------------------------------------------------------------

void Scene::CollectOverlap(const btPersistentManifold& manifold) {
    // Bullet keeps contact points that are still a little apart, with a positive distance; only
    // zero or less counts as touching. The first such point also supplies the child indices for
    // ColliderOf.
    const btManifoldPoint* touching = nullptr;
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        if (manifold.getContactPoint(p).getDistance() <= 0.0f) {
            touching = &manifold.getContactPoint(p);
            break;
        }
    }
    if (touching == nullptr) {
        return;
    }
    const ColliderRecord* first = ColliderOf(manifold.getBody0(), touching->m_index0);
    const ColliderRecord* second = ColliderOf(manifold.getBody1(), touching->m_index1);
    if (first == nullptr || second == nullptr || first == second || first->collider == nullptr ||
        second->collider == nullptr) {
        return;
    }
    if (first->owner == nullptr && second->owner == nullptr) {
        return; // neither has a Rigidbody
    }
    _triggers.Add(first->id, second->id);
}

ColliderRecord* Scene::ColliderOf(const btCollisionObject* object, int childIndex) const {
    switch (static_cast<ObjectKind>(object->getUserIndex())) {
    case ObjectKind::StaticCollider:
    case ObjectKind::AttachedTrigger:
        return static_cast<ColliderRecord*>(object->getUserPointer());
    case ObjectKind::Body: {
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        if (body->solids.empty()) {
            return nullptr;
        }
        // Build adds compound children in the order of solids, so a child index is also an index
        // into solids: child 2 of 4 gives solids[2]. Without a compound, or with an index out of
        // range such as -1, the first solid is taken.
        const bool inRange =
            childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->solids.size();
        return body
            ->solids[inRange && body->compound != nullptr ? static_cast<std::size_t>(childIndex)
                                                          : 0];
    }
    case ObjectKind::Rope:
        break;
    }
    return nullptr;
}

void Scene::CollectOverlaps(std::vector<ContactPair>& entered) {
    _triggers.BeginStep();
    btOverlappingPairCache& cache = *_broadphase->getOverlappingPairCache();
    for (const auto& [proxy0, proxy1] : _triggerPairs.Pairs()) {
        const btBroadphasePair* pair = cache.findPair(proxy0, proxy1);
        if (pair == nullptr || pair->m_algorithm == nullptr) {
            continue; // not met by the narrow phase yet
        }
        _pairManifolds.resize(0);
        pair->m_algorithm->getAllContactManifolds(_pairManifolds);
        for (int i = 0; i < _pairManifolds.size(); ++i) {
            CollectOverlap(*_pairManifolds[i]);
        }
    }
    _triggers.EndStep(_enteredIds);

    entered.clear();
    for (const auto& [idA, idB] : _enteredIds) {
        const ColliderRecord* first = _colliderById.at(idA);
        const ColliderRecord* second = _colliderById.at(idB);
        if (!first->builtTrigger && second->builtTrigger) {
            std::swap(first, second);
        }
        auto bodyObject = [](const ColliderRecord* record) -> GameObject* {
            return record->owner != nullptr && record->owner->body != nullptr
                       ? &record->owner->body->GetGameObject()
                       : nullptr;
        };
        entered.push_back(
            {first->collider, second->collider, bodyObject(first), bodyObject(second)});
    }
}

// --- Queries ---------------------------------------------------------------------------------

PhysicsStatistics Scene::Statistics() const {
    PhysicsStatistics statistics;
    // Removed components stay as empty records until Purge, so only live ones count. Further down,
    // a manifold with points counts as touching even if they lie slightly apart, unlike in
    // CollectOverlap.
    for (const auto& record : _bodies) {
        statistics.bodies += record->body != nullptr ? 1 : 0;
    }
    for (const auto& record : _colliders) {
        statistics.colliders += record->collider != nullptr ? 1 : 0;
    }
    statistics.overlappingPairs = _broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
    for (int i = 0; i < _dispatcher->getNumManifolds(); ++i) {
        const int contacts = _dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
        statistics.touchingPairs += contacts > 0 ? 1 : 0;
        statistics.contactPoints += contacts;
    }
    return statistics;
}

std::optional<RaycastHit> Scene::Raycast(Vector3 origin, Vector3 direction, float distance,
                                         std::uint32_t layerMask, bool includeTriggers) {
    Synchronize();
    if (distance <= 0.0f) {
        return std::nullopt;
    }
    // Synchronize moves objects without refreshing the bounding boxes, and the ray test would pass
    // over an object whose box is still at its old place.
    _world->updateAabbs();
    const btVector3 from = ToBullet(origin);
    // The direction is taken as unit length: with distance 20, a hit fraction of 0.25 is reported
    // as 5.
    const btVector3 to = ToBullet(origin + direction * distance);
    LayerRayCallback callback(from, to, layerMask, includeTriggers);
    _world->rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    const ColliderRecord* record = ColliderOf(callback.m_collisionObject, callback.childIndex);
    if (record == nullptr || record->collider == nullptr) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = record->collider;
    hit.point = ToVector3(callback.m_hitPointWorld);
    const Vector3 normal = ToVector3(callback.m_hitNormalWorld);
    // A zero normal can't be normalized, so the hit then faces back along the ray.
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : -direction;
    hit.distance = callback.m_closestHitFraction * distance;
    return hit;
}

} // namespace pulley::physics_detail
