// Collider: the base of BoxCollider, SphereCollider and CapsuleCollider.
//
// A collider belongs to the nearest Rigidbody on its own object or up its parents (several
// colliders under one body make one compound shape); without one it is static and follows its
// transform every step. The world scale of its object scales the shape. Its layer is its object's
// layer, except that the solid colliders of a body all collide on the layer of the body's object.
//
// A trigger does not push: when an overlap between it and another collider starts, every
// component of both objects gets OnTriggerEnter once (see physics_server.h). Switching a collider
// off and on again forgets its overlaps, so one that still overlaps is reported again.
//
// Changes made by game code (shape, trigger flag, centre, enabled, layer, parent) apply before the
// next physics step. Without a PhysicsServer in the world a collider keeps its values and
// simulates nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/types.h"
#include "engine/physics/collider_shape.h"

namespace pulley {

class PhysicsServer;
class Rigidbody;

namespace physics_detail {
class Scene;
struct ColliderRecord;
} // namespace physics_detail

class Collider : public Behaviour {
public:
    ~Collider() override;

    /// Authored fields: "isTrigger" (bool), "center" ([x, y, z] local metres).
    static void Describe(FieldTable<Collider>& fields);

    /// Default false.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger) { _isTrigger = isTrigger; }

    /// Centre of the shape in the object's local space (scaled with the object), metres. Default
    /// the origin. Throws std::invalid_argument for a non-finite value.
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 localCenter);

    /// The Rigidbody this collider moves with: the first one on its own object or up its active
    /// parents; nullptr when it is static.
    Rigidbody* AttachedRigidbody() const;

    /// The shape in world units on an object of world scale `worldScale` (signs ignored).
    virtual ColliderShape ScaledShape(Vector3 worldScale) const = 0;

protected:
    /// Throws std::invalid_argument naming the object when an authored value is unusable.
    virtual void Validate() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::Scene;

    void Leave();

    bool _isTrigger = false;
    Vector3 _center{0.0f};
    PhysicsServer* _server = nullptr;
    physics_detail::ColliderRecord* _record = nullptr;
};

} // namespace pulley
