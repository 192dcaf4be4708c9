// What the physics scene keeps for each collider, body and rope (internal to the physics module).
#pragma once

#include "engine/core/types.h"
#include "engine/physics/collider_shape.h"

#include <BulletSoftBody/btSoftBody.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pulley {
class Collider;
class GameObject;
class Rigidbody;
class Rope;
class Transform;
} // namespace pulley

namespace pulley::physics_detail {

/// What a Bullet collision object stands for; stored as its user index.
enum class ObjectKind : int {
    StaticCollider = 1,  // a collider of no body (user pointer: ColliderRecord)
    AttachedTrigger = 2, // a trigger collider of a body (user pointer: ColliderRecord)
    Body = 3,            // a body with its solid colliders (user pointer: BodyRecord)
    Rope = 4,            // a rope (user pointer: RopeRecord)
};

struct BodyRecord;

struct ColliderRecord {
    /// Null once the collider has left; the record goes at the next synchronisation.
    Collider* collider = nullptr;
    /// The collider's transform (a component never changes object), kept to save the hop through
    /// its object in the passes over every collider.
    const Transform* transform = nullptr;
    /// Never reused; orders callbacks and names the collider to the trigger tracker.
    std::uint64_t id = 0;
    /// The body it belongs to, or null when static.
    BodyRecord* owner = nullptr;
    /// The body whose Bullet shape currently holds this collider's shape (a solid child).
    BodyRecord* builtInto = nullptr;
    /// Its owner must be looked up again (just added).
    bool needsResolve = true;
    /// The transforms walked to find the owner, parent first, when they can change the answer.
    std::vector<const Transform*> chain;

    /// Shared with the colliders of the same shape (ShapeCache).
    std::shared_ptr<btCollisionShape> shape;
    /// Its own collision object: a static collider, or a trigger of a body.
    std::unique_ptr<btCollisionObject> object;
    bool needsBuild = true;
    ColliderShape builtShape{};
    bool builtTrigger = false;
    int builtLayer = -1;

    /// A solid child's pose in its body's object frame (unscaled, rotation-aligned), as built.
    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};

    bool IsSolidChild() const { return owner != nullptr && !builtTrigger; }
};

struct BodyRecord {
    /// Null once the body has left; the record goes at the next synchronisation.
    Rigidbody* body = nullptr;
    /// The body's object, the key it is found by.
    const GameObject* object = nullptr;
    /// The body's transform, kept like a collider's.
    Transform* transform = nullptr;
    /// Solid children as last built, in creation order.
    std::vector<ColliderRecord*> solids;
    std::unique_ptr<btCompoundShape> compound;
    /// In the Bullet world while the body has a solid collider; otherwise the scene moves the body
    /// itself as a point mass.
    std::unique_ptr<btRigidBody> rigid;
    bool needsBuild = true;
    int builtLayer = -1;
    bool builtKinematic = false;
    float builtMass = 0.0f;
    /// Centre of mass relative to the object's origin, in the object's rotation frame, metres.
    Vector3 centerOfMass{0.0f};

    /// The transform's world pose as last written or read by the scene; a different pose means
    /// game code moved it.
    Vector3 syncedPosition{0.0f};
    Quaternion syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};

    std::array<bool, 3> appliedFreezePosition{};
    std::array<bool, 3> appliedFreezeRotation{};
    /// The transform's world pose when the freeze last started or the body was teleported.
    Vector3 frozenPosition{0.0f};
    Quaternion frozenRotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// Pose of the centre of mass of a body simulated without Bullet (no solid collider).
    Vector3 pointPosition{0.0f};
    Quaternion pointRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Asks the memory system, in a pass over `records` at the i-th, for the record eight ahead and
/// for what `contents` names of the one four ahead: the records, components, transforms and
/// Bullet objects of a crowd lie far apart and outgrow the caches, so that waiting for each in
/// turn would dominate the pass.
template <class Record, class Contents>
void PrefetchAhead(const std::vector<std::unique_ptr<Record>>& records, std::size_t i,
                   Contents contents) {
    constexpr std::size_t kRecordsAhead = 8;
    constexpr std::size_t kContentsAhead = 4;
    if (i + kRecordsAhead < records.size()) {
        __builtin_prefetch(records[i + kRecordsAhead].get());
    }
    if (i + kContentsAhead < records.size()) {
        contents(*records[i + kContentsAhead]);
    }
}

inline void PrefetchBody(const std::vector<std::unique_ptr<BodyRecord>>& bodies, std::size_t i) {
    PrefetchAhead(bodies, i, [](const BodyRecord& record) {
        __builtin_prefetch(record.body);
        __builtin_prefetch(record.transform);
        if (const btRigidBody* rigid = record.rigid.get()) {
            __builtin_prefetch(&rigid->getWorldTransform());
            __builtin_prefetch(&rigid->getLinearVelocity());
        }
    });
}

inline void PrefetchCollider(const std::vector<std::unique_ptr<ColliderRecord>>& colliders,
                             std::size_t i) {
    PrefetchAhead(colliders, i, [](const ColliderRecord& record) {
        __builtin_prefetch(record.collider);
        __builtin_prefetch(record.transform);
    });
}

struct RopeRecord {
    /// Null once the rope has left; the record goes at the next synchronisation.
    Rope* rope = nullptr;
    std::unique_ptr<btSoftBody> soft;
    bool needsBuild = true;
    int builtLayer = -1;
    float nodeMass = 0.0f;
    std::array<bool, 2> pinned{};
};

} // namespace pulley::physics_detail
