// Scene::Synchronize: bringing the Bullet world in line with the components.
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rope.h"
#include "engine/physics/rope_layout.h"
#include "engine/physics/shape_factory.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <algorithm>
#include <cmath>

namespace pulley::physics_detail {

namespace {

// Poses computed from transforms again carry rounding noise; below this a child has not moved.
constexpr float kPoseTolerance = 1e-5f;
// Position passes of a rope's link solver per step: enough for a few dozen links to hold their
// length under their own weight.
constexpr int kRopeIterations = 16;
// Share of a rope's velocity lost per step, so a released rope settles.
constexpr float kRopeDamping = 0.01f;

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

bool Near(Vector3 a, Vector3 b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vector3(kPoseTolerance)));
}

// q and -q are the same rotation, so the sum is tested as well: for w = 1 against w = -1 the
// difference is 2, but the sum is 0.
bool Near(const Quaternion& a, const Quaternion& b) {
    const Vector4 va(a.x, a.y, a.z, a.w);
    const Vector4 vb(b.x, b.y, b.z, b.w);
    return glm::all(glm::lessThanEqual(glm::abs(va - vb), Vector4(kPoseTolerance))) ||
           glm::all(glm::lessThanEqual(glm::abs(va + vb), Vector4(kPoseTolerance)));
}

// w is left out: a unit quaternion with a zero vector part has w of 1 or -1, and both mean no
// rotation. The test is exact; rounding noise only makes Build wrap the shape in a compound.
bool IsIdentity(const Quaternion& q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
}

/// The centre and rotation in the world of a collider on transform `t`.
Pose WorldPose(const Collider& collider, const Transform& t) {
    return {t.TransformPoint(collider.Center()), t.Rotation()};
}

/// The pose of a collider on transform `own` in the frame of a body's transform `frame` (origin,
/// rotation, no scale); `ownScale` is own's LossyScale.
Pose LocalPose(const Collider& collider, const Transform& own, Vector3 ownScale,
               const Transform& frame) {
    // A collider on the body's own object needs no inverse, so its rotation comes out as the exact
    // identity that IsIdentity looks for. Only scale is applied: centre (0, 1, 0) at scale (2, 3,
    // 2) gives (0, 3, 0).
    if (&own == &frame) {
        return {ownScale * collider.Center(), kQuaternionIdentity};
    }
    // The world centre is moved into the body's frame, where offsets stay in world units: for an
    // unrotated body at (10, 0, 0), a centre at (12, 0, 0) becomes (2, 0, 0).
    const Quaternion inverse = glm::inverse(frame.Rotation());
    return {inverse * (own.TransformPoint(collider.Center()) - frame.Position()),
            glm::normalize(inverse * own.Rotation())};
}

void ApplyFactors(btRigidBody& rigid, const std::array<bool, 3>& position,
                  const std::array<bool, 3>& rotation) {
    auto factor = [](const std::array<bool, 3>& frozen) {
        return btVector3(frozen[0] ? 0.0f : 1.0f, frozen[1] ? 0.0f : 1.0f, frozen[2] ? 0.0f : 1.0f);
    };
    rigid.setLinearFactor(factor(position));
    rigid.setAngularFactor(factor(rotation));
}

/// Diagonal inertia of solids sharing `mass` by volume about the centre of mass (each child's own
/// inertia taken along its axes, plus the parallel-axis term).
btVector3 CompoundInertia(const std::vector<ColliderRecord*>& solids, Vector3 centerOfMass,
                          float mass, float totalVolume) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    for (const ColliderRecord* solid : solids) {
        // The floor on the volume must equal the one in Build that went into totalVolume, or the
        // shares would not add up to mass. Mass 6 over volumes 1 and 2 gives 2 and 4.
        const float share = mass * std::max(Volume(solid->builtShape), 1e-9f) / totalVolume;
        btVector3 own(0.0f, 0.0f, 0.0f);
        solid->shape->calculateLocalInertia(share, own);
        // Moves the inertia to the common centre: a share of 2 at d = (3, 0, 0) adds (0, 18, 18).
        const Vector3 d = solid->localPosition - centerOfMass;
        inertia += own + share * btVector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z,
                                           d.x * d.x + d.y * d.y);
    }
    return inertia;
}

} // namespace

void Scene::Synchronize(std::optional<float> stepSeconds) {
    // Bullet takes group and mask when an object is added, so new layers mean adding everything
    // again. Ropes keep their soft body: -1 matches no layer, which makes SyncRopes remove and
    // re-add them.
    if (_layersChanged) {
        _layersChanged = false;
        for (auto& record : _colliders) {
            MarkColliderDirty(*record);
        }
        for (auto& record : _bodies) {
            record->needsBuild = true;
        }
        for (auto& record : _ropes) {
            record->builtLayer = -1;
        }
    }
    // The order matters. Owners come first because change detection compares against them. Bodies
    // are torn down before Purge and BuildColliders let go of the shapes they point at, and built
    // after the colliders have new ones. Poses are set once the objects that carry them exist.
    ResolveOwners();
    DetectChanges();
    TearDownBodies();
    Purge();
    BuildColliders();
    BuildBodies();
    SyncPoses(stepSeconds);
    SyncRopes();
}

// The body goes with it, since its Bullet shape is, or contains, the collider's shape that is
// about to be replaced. builtInto is the body holding it now, which may differ from owner.
void Scene::MarkColliderDirty(ColliderRecord& record) {
    record.needsBuild = true;
    if (record.builtInto != nullptr) {
        record.builtInto->needsBuild = true;
    }
}

int Scene::GroupOf(int layer) const {
    // One bit per layer, so layer must be 0 to 31; layer 3 gives 8. The unsigned 1 makes the shift
    // to bit 31 well defined.
    return static_cast<int>(1u << layer);
}

int Scene::MaskOf(int layer) const {
    return static_cast<int>(_layers.Mask(layer));
}

void Scene::RemoveObject(btCollisionObject* object) {
    if (object != nullptr && object->getBroadphaseHandle() != nullptr) {
        _world->removeCollisionObject(object);
    }
}

void Scene::DeleteShape(std::unique_ptr<btCollisionShape>& shape) {
    if (shape != nullptr) {
        ForgetDistanceFields(*shape);
    }
    shape.reset();
}

void Scene::ForgetDistanceFields(btCollisionShape& shape) {
    // Ropes cache distance fields per shape; a new shape at a freed one's address must not
    // inherit them.
    btSparseSdf<3>& fields = _world->getWorldInfo().m_sparsesdf;
    if (fields.ncells > 0) {
        fields.RemoveReferences(&shape);
    }
}

// --- Owners --------------------------------------------------------------------------------

void Scene::ResolveOwners() {
    for (auto& owned : _colliders) {
        ColliderRecord& record = *owned;
        if (record.collider == nullptr) {
            continue;
        }
        bool resolve = _topologyChanged || record.needsResolve;
        if (!resolve && record.owner != nullptr && record.chain.empty()) {
            continue; // the body is on the collider's own object: no parent can change that
        }
        const Transform& own = *record.transform;
        if (!resolve) {
            // Compare the walk to the owner (or to the root) with the one stored.
            const Transform* t = own.Parent();
            // chain holds the ancestors walked at the last lookup, up to and including the owner's
            // transform, or up to the root without an owner. The stored pointers are only
            // compared, not followed, as those objects may be gone.
            for (const Transform* stored : record.chain) {
                if (t != stored) {
                    resolve = true;
                    break;
                }
                t = t->Parent();
            }
            // Without an owner the chain ended at the root, so an ancestor beyond it is new and
            // may carry a body. With an owner, parents above it don't matter, as the nearest body
            // wins.
            if (!resolve && record.owner == nullptr && t != nullptr) {
                resolve = true;
            }
        }
        if (!resolve) {
            continue;
        }
        record.needsResolve = false;
        record.chain.clear();
        BodyRecord* found = nullptr;
        // The search begins at the collider's own object and stops at the first body. That
        // object's transform is not put in the chain, so a body there leaves it empty, while a
        // body two levels up leaves two entries.
        for (const Transform* t = &own; t != nullptr;) {
            if (auto it = _bodyByObject.find(&t->GetGameObject()); it != _bodyByObject.end()) {
                found = it->second;
                break;
            }
            t = t->Parent();
            if (t != nullptr) {
                record.chain.push_back(t);
            }
        }
        // MarkColliderDirty flags the old body through builtInto; the new one is flagged here, and
        // only for a solid, since triggers add neither shape nor mass. A null result makes the
        // collider static.
        if (found != record.owner) {
            MarkColliderDirty(record);
            record.owner = found;
            if (found != nullptr && !record.collider->IsTrigger()) {
                found->needsBuild = true;
            }
        }
    }
    _topologyChanged = false;
}

// --- Change detection ---------------------------------------------------------------------

void Scene::DetectChanges() {
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        PrefetchCollider(_colliders, i);
        ColliderRecord& record = *_colliders[i];
        if (record.collider == nullptr || record.needsBuild) {
            continue;
        }
        const Collider& collider = *record.collider;
        const Vector3 scale = record.transform->LossyScale();
        const ColliderShape shape = collider.ScaledShape(scale);
        const bool trigger = collider.IsTrigger();
        if (shape != record.builtShape || trigger != record.builtTrigger) {
            MarkColliderDirty(record);
            // A trigger that has turned solid is in no body yet, so builtInto can't reach its
            // owner. In the other direction, from solid to trigger, builtInto flags the old body.
            if (record.owner != nullptr && !trigger) {
                record.owner->needsBuild = true;
            }
            continue;
        }
        if (record.IsSolidChild()) {
            if (record.builtInto != record.owner) {
                record.owner->needsBuild = true;
                continue;
            }
            // The offset Build stored sets the centre of mass and the compound's layout, so a
            // child that moved within its body means a rebuild.
            const Pose local =
                LocalPose(collider, *record.transform, scale, *record.owner->transform);
            if (!Near(local.position, record.localPosition) ||
                !Near(local.rotation, record.localRotation)) {
                record.owner->needsBuild = true;
            }
        } else if (collider.GetGameObject().Layer() != record.builtLayer) {
            // Reached by colliders with a Bullet object of their own, whose group and mask are set
            // on adding. Solid children go by the layer of their body.
            MarkColliderDirty(record);
        }
    }
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        PrefetchBody(_bodies, i);
        BodyRecord& record = *_bodies[i];
        if (record.body == nullptr || record.needsBuild) {
            continue;
        }
        const Rigidbody& body = *record.body;
        // These three are fixed when the rigid body is built. Freeze flags, drag and velocity are
        // picked up without a rebuild in SyncPose and IntegrateVelocity.
        if (record.object->Layer() != record.builtLayer ||
            body.IsKinematic() != record.builtKinematic || body.Mass() != record.builtMass) {
            record.needsBuild = true;
        }
    }
}

// --- Tear-down and purge --------------------------------------------------------------------

void Scene::TearDown(BodyRecord& record) {
    // The rigid body goes before the compound it points at. The children's shapes belong to their
    // collider records and are left alone. needsBuild is not touched, so a caller that wants the
    // body back sets it.
    if (record.rigid != nullptr) {
        RemoveObject(record.rigid.get());
        record.rigid.reset();
    }
    if (record.compound != nullptr) {
        std::unique_ptr<btCollisionShape> compound(record.compound.release());
        DeleteShape(compound);
    }
    for (ColliderRecord* solid : record.solids) {
        solid->builtInto = nullptr;
    }
    record.solids.clear();
}

void Scene::TearDownBodies() {
    for (auto& record : _bodies) {
        if (record->needsBuild || record->body == nullptr) {
            TearDown(*record);
        }
    }
}

void Scene::Purge() {
    if (!_anyDead) {
        return;
    }
    _anyDead = false;
    for (auto& record : _colliders) {
        if (record->collider == nullptr) {
            if (record->builtInto != nullptr) {
                TearDown(*record->builtInto);
                record->builtInto->needsBuild = true;
            }
            // The object leaves the world before it is freed, and is freed before the shape it
            // points at. Its user pointer is this record, so all of this comes before the erase
            // below.
            RemoveObject(record->object.get());
            record->object.reset();
            record->shape.reset();
            _colliderById.erase(record->id);
        }
    }
    std::erase_if(_colliders, [](const auto& record) { return record->collider == nullptr; });
    for (auto& collider : _colliders) {
        if (collider->owner != nullptr && collider->owner->body == nullptr) {
            collider->owner = nullptr; // (ResolveOwners has normally moved it already)
            MarkColliderDirty(*collider);
        }
    }
    std::erase_if(_bodies, [](const auto& record) { return record->body == nullptr; });
    for (auto& record : _ropes) {
        if (record->rope == nullptr && record->soft != nullptr) {
            _world->removeSoftBody(record->soft.get());
            record->soft.reset();
        }
    }
    std::erase_if(_ropes, [](const auto& record) { return record->rope == nullptr; });
}

// --- Building -------------------------------------------------------------------------------

void Scene::BuildColliders() {
    for (auto& owned : _colliders) {
        ColliderRecord& record = *owned;
        if (record.collider == nullptr || !record.needsBuild) {
            continue;
        }
        record.needsBuild = false;
        const Collider& collider = *record.collider;
        if (record.builtInto != nullptr) {
            TearDown(*record.builtInto);
            record.builtInto->needsBuild = true;
        }
        RemoveObject(record.object.get());
        record.object.reset();
        record.shape.reset();
        // These built values are what DetectChanges compares with later, so they must be taken
        // from the same state as the shape.
        record.builtShape = collider.ScaledShape(record.transform->LossyScale());
        record.builtTrigger = collider.IsTrigger();
        record.shape = _shapes.Get(record.builtShape);
        if (record.owner != nullptr && !record.builtTrigger) {
            record.builtLayer = -1; // a solid child: its body carries it
            record.owner->needsBuild = true;
            continue;
        }
        const int layer = collider.GetGameObject().Layer();
        record.builtLayer = layer;
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(record.shape.get());
        if (record.builtTrigger) {
            object->setCollisionFlags(object->getCollisionFlags() |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        object->setUserPointer(&record);
        object->setUserIndex(static_cast<int>(
            record.owner != nullptr ? ObjectKind::AttachedTrigger : ObjectKind::StaticCollider));
        // Bullet skips pairs in which both objects sleep, so objects are kept awake for overlaps
        // to be noticed.
        object->setActivationState(DISABLE_DEACTIVATION);
        const Pose pose = WorldPose(collider, *record.transform);
        // Set before the object is added, because Bullet places its bounding box from the pose at
        // that moment.
        object->setWorldTransform(ToBullet(pose.position, pose.rotation));
        _world->addCollisionObject(object.get(), GroupOf(layer), MaskOf(layer));
        record.object = std::move(object);
    }
}

void Scene::BuildBodies() {
    bool any = false;
    for (auto& record : _bodies) {
        any = any || (record->body != nullptr && record->needsBuild);
    }
    if (!any) {
        return;
    }
    for (auto& record : _bodies) {
        if (record->body != nullptr && record->needsBuild) {
            // BuildColliders may have flagged more bodies since TearDownBodies. Tearing down also
            // empties solids, so the lists filled next start from nothing.
            TearDown(*record);
        }
    }
    // One pass over the colliders fills the lists of all flagged bodies. It has to finish before
    // the first Build, which clears needsBuild, and it gives solids, and so the compound's
    // children, creation order.
    for (auto& collider : _colliders) {
        BodyRecord* owner = collider->owner;
        if (collider->collider != nullptr && owner != nullptr && !collider->builtTrigger &&
            owner->needsBuild) {
            owner->solids.push_back(collider.get());
        }
    }
    for (auto& record : _bodies) {
        if (record->body != nullptr && record->needsBuild) {
            Build(*record);
        }
    }
}

void Scene::Build(BodyRecord& record) {
    record.needsBuild = false;
    Rigidbody& body = *record.body;
    const Transform& transform = *record.transform;
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();

    // Uniform density: the centre of mass is the volume-weighted mean of the solids' centres.
    float totalVolume = 0.0f;
    Vector3 weighted(0.0f);
    for (ColliderRecord* solid : record.solids) {
        const Pose local = LocalPose(*solid->collider, *solid->transform,
                                     solid->transform->LossyScale(), transform);
        solid->localPosition = local.position;
        solid->localRotation = local.rotation;
        // The floor keeps a flat or empty shape from making the total zero. Volumes 1 at x = 0 and
        // 3 at x = 4 put the centre of mass at 12 / 4 = 3.
        const float volume = std::max(Volume(solid->builtShape), 1e-9f);
        totalVolume += volume;
        weighted += volume * local.position;
    }
    record.centerOfMass = record.solids.empty() ? Vector3(0.0f) : weighted / totalVolume;

    const bool kinematic = body.IsKinematic();
    const int layer = body.GetGameObject().Layer();
    record.builtLayer = layer;
    record.builtKinematic = kinematic;
    record.builtMass = body.Mass();
    record.syncedPosition = position;
    record.syncedRotation = rotation;
    record.frozenPosition = position;
    record.frozenRotation = rotation;
    record.appliedFreezePosition = body._freezePosition;
    record.appliedFreezeRotation = body._freezeRotation;
    const Vector3 center = position + rotation * record.centerOfMass;
    record.pointPosition = center;
    record.pointRotation = rotation;
    if (record.solids.empty()) {
        return; // moved by the scene as a point mass
    }

    const float mass = kinematic ? 0.0f : body.Mass();
    btCollisionShape* shape = nullptr;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // With one solid the weighted mean is that solid's own centre, so the shape sits at offset
    // zero and only a rotation would still need a compound.
    if (record.solids.size() == 1 && IsIdentity(record.solids.front()->localRotation)) {
        // One collider centred on the centre of mass needs no compound around it.
        shape = record.solids.front()->shape.get();
        if (!kinematic) {
            shape->calculateLocalInertia(mass, inertia);
        }
    } else {
        record.compound = std::make_unique<btCompoundShape>(record.solids.size() > 8);
        // Child order must follow solids, since ColliderOf uses the child index there. Offsets are
        // from the centre of mass, which is Bullet's origin for a body.
        for (ColliderRecord* solid : record.solids) {
            record.compound->addChildShape(
                ToBullet(solid->localPosition - record.centerOfMass, solid->localRotation),
                solid->shape.get());
        }
        shape = record.compound.get();
        if (!kinematic) {
            inertia = CompoundInertia(record.solids, record.centerOfMass, mass, totalVolume);
        }
    }

    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    record.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *record.rigid;
    if (kinematic) {
        // With zero mass the constructor marked the body static, so that flag is swapped for the
        // kinematic one before the body is added.
        rigid.setCollisionFlags((rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // Gravity and drag are integrated by the scene, before Bullet solves contacts. No gyroscopic
    // term, as game engines do: a spinning body keeps its spin axis.
    rigid.setFlags(BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    rigid.setActivationState(DISABLE_DEACTIVATION);
    rigid.setUserPointer(&record);
    rigid.setUserIndex(static_cast<int>(ObjectKind::Body));
    rigid.setCenterOfMassTransform(ToBullet(center, rotation));
    ApplyFactors(rigid, record.appliedFreezePosition, record.appliedFreezeRotation);
    if (!kinematic) {
        rigid.setLinearVelocity(ToBullet(body._velocity));
        rigid.setAngularVelocity(ToBullet(body._angularVelocity));
    }
    _world->addRigidBody(&rigid, GroupOf(layer), MaskOf(layer));
    for (ColliderRecord* solid : record.solids) {
        solid->builtInto = &record;
    }
}

// --- Poses -----------------------------------------------------------------------------------

void Scene::SyncPoses(std::optional<float> stepSeconds) {
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        PrefetchBody(_bodies, i);
        BodyRecord& record = *_bodies[i];
        if (record.body == nullptr) {
            continue;
        }
        // Pose before velocity: SyncPose updates the freeze flags and the rotation that
        // IntegrateVelocity uses. Without a step length only poses are set, and pending forces
        // stay for the next step.
        SyncPose(record);
        if (stepSeconds) {
            // In the same pass, while the body is in cache.
            IntegrateVelocity(record, *stepSeconds);
        }
    }
    for (auto& record : _colliders) {
        if (record->collider != nullptr && record->object != nullptr) {
            const Pose pose = WorldPose(*record->collider, *record->transform);
            record->object->setWorldTransform(ToBullet(pose.position, pose.rotation));
        }
    }
}

void Scene::SyncPose(BodyRecord& record) {
    Rigidbody& body = *record.body;
    const Transform& transform = *record.transform;
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();
    // Freezing takes hold at the pose the body has when the flags change, and needs no rebuild.
    if (body._freezePosition != record.appliedFreezePosition ||
        body._freezeRotation != record.appliedFreezeRotation) {
        record.appliedFreezePosition = body._freezePosition;
        record.appliedFreezeRotation = body._freezeRotation;
        record.frozenPosition = position;
        record.frozenRotation = rotation;
        if (record.rigid != nullptr) {
            ApplyFactors(*record.rigid, record.appliedFreezePosition, record.appliedFreezeRotation);
        }
    }
    // Compared exactly with the pose WriteBack or the last sync left, so a difference is a move
    // made by the game. An untouched dynamic body keeps Bullet's own pose and avoids a lossy trip
    // through the transform.
    const bool moved = position != record.syncedPosition || rotation != record.syncedRotation;
    if (!record.builtKinematic && !moved) {
        return;
    }
    const Vector3 center = position + rotation * record.centerOfMass;
    if (record.rigid == nullptr) {
        record.pointPosition = center;
        record.pointRotation = rotation;
    } else if (record.builtKinematic) {
        // Bullet derives the kinematic velocity from the previous pose at the next step.
        record.rigid->setWorldTransform(ToBullet(center, rotation));
    } else {
        record.rigid->setCenterOfMassTransform(ToBullet(center, rotation));
    }
    record.syncedPosition = position;
    record.syncedRotation = rotation;
    if (!record.builtKinematic) {
        // A frozen body moved by hand is held at its new place: with y frozen at 0 and a move to
        // 5, WriteBack would otherwise pull it back to 0.
        record.frozenPosition = position;
        record.frozenRotation = rotation;
    }
}

// --- Ropes -----------------------------------------------------------------------------------

void Scene::Build(RopeRecord& record) {
    // Cleared before the anchor check, so a rope without anchors is not tried again at each sync.
    record.needsBuild = false;
    Rope& rope = *record.rope;
    const Transform* start = rope._start.Get();
    const Transform* end = rope._end.Get();
    if (start == nullptr || end == nullptr) {
        return; // anchors gone before the first step: nothing to hang
    }
    const Vector3 from = start->Position();
    const Vector3 to = end->Position();
    const float length = rope._length > 0.0f ? rope._length : glm::length(to - from);
    const Vector3 down = glm::length(_gravity) > 0.0f ? glm::normalize(_gravity) : -kVectorUp;
    const std::vector<Vector3> layout = RopeLayout(from, to, length, rope._segments, down);

    if (record.soft != nullptr && record.soft->getBroadphaseHandle() != nullptr) {
        _world->removeSoftBody(record.soft.get());
    }
    // Makes SyncRopes add the new soft body, which is not in the world yet.
    record.builtLayer = -1;
    btSoftBodyWorldInfo& info = _world->getWorldInfo();
    // CreateRope makes two nodes more than the number passed, so 10 segments pass 9 and give 11
    // nodes joined by 10 links. The final 0 fixes neither end; SyncRopes pins them.
    record.soft.reset(
        btSoftBodyHelpers::CreateRope(info, ToBullet(from), ToBullet(to), rope._segments - 1, 0));
    btSoftBody& soft = *record.soft;
    const int nodes = soft.m_nodes.size();
    record.nodeMass = rope._mass / static_cast<float>(nodes);
    for (int i = 0; i < nodes; ++i) {
        soft.m_nodes[i].m_x = ToBullet(layout[static_cast<std::size_t>(i)]);
        soft.m_nodes[i].m_q = soft.m_nodes[i].m_x;
        soft.setMass(i, record.nodeMass);
    }
    record.pinned = {false, false};
    soft.m_materials[0]->m_kLST = rope._stiffness;
    soft.m_cfg.piterations = kRopeIterations;
    soft.m_cfg.kDP = kRopeDamping;
    // Rest lengths from the laid-out points, so the rope starts at rest.
    soft.updateConstants();
    // setMass above raised this flag. Left up, Bullet would measure the rest lengths again at the
    // next step, from wherever the anchors have put the ends by then.
    soft.m_bUpdateRtCst = false;
    soft.setUserPointer(&record);
    soft.setUserIndex(static_cast<int>(ObjectKind::Rope));
    rope._points = layout;
}

void Scene::SyncRopes() {
    for (auto& owned : _ropes) {
        RopeRecord& record = *owned;
        if (record.rope == nullptr) {
            continue;
        }
        if (record.needsBuild) {
            Build(record);
        }
        if (record.soft == nullptr) {
            continue;
        }
        Rope& rope = *record.rope;
        btSoftBody& soft = *record.soft;
        const int layer = rope.GetGameObject().Layer();
        if (layer != record.builtLayer) {
            if (soft.getBroadphaseHandle() != nullptr) {
                _world->removeSoftBody(&soft);
            }
            _world->addSoftBody(&soft, GroupOf(layer), MaskOf(layer));
            record.builtLayer = layer;
        }
        const std::array<const Transform*, 2> anchors = {rope._start.Get(), rope._end.Get()};
        const std::array<int, 2> nodes = {0, soft.m_nodes.size() - 1};
        bool massesChanged = false;
        for (int end = 0; end < 2; ++end) {
            // An anchor that is null frees its end, whatever IsAttached says.
            const bool attached = anchors[end] != nullptr &&
                                  rope.IsAttached(end == 0 ? RopeEnd::Start : RopeEnd::End);
            // Masses are touched only on a change, as each setMass asks for work on the links.
            // Mass 0 makes the node immovable; a released end gets its share back.
            if (attached != record.pinned[end]) {
                record.pinned[end] = attached;
                soft.setMass(nodes[end], attached ? 0.0f : record.nodeMass);
                massesChanged = true;
            }
            if (attached) {
                // A pinned node is put on its anchor at each sync, with previous position and
                // velocity set to match, so a jump of the anchor gives the node no speed of its
                // own.
                btSoftBody::Node& node = soft.m_nodes[nodes[end]];
                node.m_x = ToBullet(anchors[end]->Position());
                node.m_q = node.m_x;
                node.m_v.setZero();
            }
        }
        if (massesChanged) {
            // setMass asks Bullet to reset rest lengths to the current (stretched) distances at
            // the next step; only the link constants that depend on mass need updating.
            soft.updateLinkConstants();
            soft.m_bUpdateRtCst = false;
        }
    }
}

} // namespace pulley::physics_detail
