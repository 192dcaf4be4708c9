// Rigidbody: puts its object (and the colliders on it and below it) under the physics simulation.
//
// Dynamic bodies move under gravity, forces and contacts, and write their world pose back to the
// transform after every step; a transform moved by code teleports its body (keeping velocity).
// Kinematic bodies follow their transforms every step (so a kinematic child rides a moving
// parent) and push dynamic bodies without being pushed; one made dynamic again starts with the
// velocity of its last move. Bodies never sleep.
//
// Each step, for a dynamic body: the velocity gains gravity (when used), the forces and
// accelerations added since the last step over the step's dt, and the impulses and velocity
// changes as they are; then drag applies as v <- v / (1 + drag * dt) (angular drag likewise on
// the angular velocity); then the frozen axes are zeroed and contacts are solved. What was added
// is then cleared, so a force added once acts for one step.
//
// A frozen position axis keeps the transform's world coordinate exactly; freezing every rotation
// axis keeps the world rotation exactly. Frozen values are taken from the transform when the
// freeze starts and when the body is teleported.
//
// Without a PhysicsServer in the world a Rigidbody keeps its values and simulates nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/types.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/rigidbody_constraints.h"

#include <array>

namespace pulley {

class PhysicsServer;

namespace physics_detail {
class Scene;
struct BodyRecord;
} // namespace physics_detail

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    /// Authored fields: "mass" (kg, default 1), "drag" and "angularDrag" (per second, defaults 0
    /// and 0.05), "useGravity" (default true), "isKinematic" (default false), "freezePosition" and
    /// "freezeRotation" ([x, y, z] booleans, world axes, default all false).
    static void Describe(FieldTable<Rigidbody>& fields);

    /// Kilograms. Throws std::invalid_argument unless finite and above 0.
    float Mass() const { return _mass; }
    void SetMass(float kilograms);
    /// Linear drag per second (see the header comment). Throws std::invalid_argument unless
    /// finite and not negative.
    float Drag() const { return _drag; }
    void SetDrag(float perSecond);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float perSecond);

    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity) { _useGravity = useGravity; }

    RigidbodyConstraints Constraints() const;
    void SetConstraints(RigidbodyConstraints constraints);

    /// World velocity of the body's centre, metres per second. Setting takes effect at once (the
    /// next step starts from it); a kinematic body reports the velocity of its last move.
    Vector3 Velocity() const { return _velocity; }
    void SetVelocity(Vector3 metresPerSecond) { _velocity = metresPerSecond; }
    /// World angular velocity, radians per second.
    Vector3 AngularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(Vector3 radiansPerSecond) { _angularVelocity = radiansPerSecond; }

    /// Adds a world-space force (see ForceMode) for the next step; additions accumulate until that
    /// step applies and clears them. Ignored by kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Adds a world-space torque (newton-metres, newton-metre-seconds, or radians per second (per
    /// second) by mode) for the next step, like AddForce.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::Scene;

    /// What was added since the last step, by how the step applies it.
    struct Pending {
        Vector3 force{0.0f};          // N
        Vector3 acceleration{0.0f};   // m/s^2
        Vector3 impulse{0.0f};        // N s
        Vector3 velocityChange{0.0f}; // m/s
        Vector3 torque{0.0f};
        Vector3 angularAcceleration{0.0f};
        Vector3 angularImpulse{0.0f};
        Vector3 angularVelocityChange{0.0f};
    };

    void Validate() const;
    void Leave();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    std::array<bool, 3> _freezePosition{};
    std::array<bool, 3> _freezeRotation{};
    Vector3 _velocity{0.0f};
    Vector3 _angularVelocity{0.0f};
    Pending _pending;
    PhysicsServer* _server = nullptr;
    physics_detail::BodyRecord* _record = nullptr;
};

} // namespace pulley
