/*
 * Holds a body's settings and the forces queued for it, and enters or leaves the physics scene as
 * the component is enabled, disabled or destroyed. Setters and AddForce or AddTorque only change
 * members here, and the Scene, a friend class, reads them when it steps. Enabling validates the
 * values first, then registers with the scene, and a non-null _server marks a body that is
 * registered and must be removed.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/physics_server.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

bool FiniteVector(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Checks before adding, so a rejected value leaves the sum as it was. One NaN let in would make
// every later sum in that slot NaN too.
void AddTo(Vector3& slot, Vector3 value, const char* what) {
    if (!FiniteVector(value)) {
        throw std::invalid_argument(std::string(what) + " must be finite");
    }
    slot += value;
}

} // namespace

Rigidbody::~Rigidbody() {
    Leave();
}

void Rigidbody::Describe(FieldTable<Rigidbody>& fields) {
    fields.Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("freezePosition", &Rigidbody::_freezePosition)
        .Field("freezeRotation", &Rigidbody::_freezeRotation);
}

void Rigidbody::SetMass(float kilograms) {
    // The finite test is needed for NaN as well as infinity, since NaN <= 0 is false and would
    // pass the range check alone.
    if (!std::isfinite(kilograms) || kilograms <= 0.0f) {
        throw std::invalid_argument("rigidbody mass must be finite and above 0 kg, got " +
                                    std::to_string(kilograms));
    }
    _mass = kilograms;
}

void Rigidbody::SetDrag(float perSecond) {
    if (!std::isfinite(perSecond) || perSecond < 0.0f) {
        throw std::invalid_argument("rigidbody drag must be finite and not negative");
    }
    _drag = perSecond;
}

void Rigidbody::SetAngularDrag(float perSecond) {
    if (!std::isfinite(perSecond) || perSecond < 0.0f) {
        throw std::invalid_argument("rigidbody angular drag must be finite and not negative");
    }
    _angularDrag = perSecond;
}

void Rigidbody::SetKinematic(bool kinematic) {
    _isKinematic = kinematic;
}

// Packs the flags into six bits: position x, y, z in bits 0 to 2 and rotation x, y, z in bits 3 to
// 5. Position y with rotation x and z frozen gives 2 + 8 + 32 = 42.
RigidbodyConstraints Rigidbody::Constraints() const {
    std::uint32_t bits = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (_freezePosition[axis]) {
            bits |= 1u << axis;
        }
        if (_freezeRotation[axis]) {
            bits |= 1u << (axis + 3);
        }
    }
    return static_cast<RigidbodyConstraints>(bits);
}

// Replaces all six flags, so an axis whose bit is clear is released. Uses the same bit layout as
// Constraints, and the two must change together.
void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    const auto bits = static_cast<std::uint32_t>(constraints);
    for (int axis = 0; axis < 3; ++axis) {
        _freezePosition[axis] = (bits & (1u << axis)) != 0;
        _freezeRotation[axis] = (bits & (1u << (axis + 3))) != 0;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        AddTo(_pending.force, force, "force");
        break;
    case ForceMode::Impulse:
        AddTo(_pending.impulse, force, "impulse");
        break;
    case ForceMode::VelocityChange:
        AddTo(_pending.velocityChange, force, "velocity change");
        break;
    case ForceMode::Acceleration:
        AddTo(_pending.acceleration, force, "acceleration");
        break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        AddTo(_pending.torque, torque, "torque");
        break;
    case ForceMode::Impulse:
        AddTo(_pending.angularImpulse, torque, "angular impulse");
        break;
    case ForceMode::VelocityChange:
        AddTo(_pending.angularVelocityChange, torque, "angular velocity change");
        break;
    case ForceMode::Acceleration:
        AddTo(_pending.angularAcceleration, torque, "angular acceleration");
        break;
    }
}

// Describe binds the fields straight to the members, bypassing the setters, so their limits are
// checked again here before the body joins the scene.
void Rigidbody::Validate() const {
    if (!std::isfinite(_mass) || _mass <= 0.0f) {
        throw std::invalid_argument("Rigidbody on '" + Name() +
                                    "': mass must be finite and above 0 kg");
    }
    if (!std::isfinite(_drag) || _drag < 0.0f || !std::isfinite(_angularDrag) ||
        _angularDrag < 0.0f) {
        throw std::invalid_argument("Rigidbody on '" + Name() +
                                    "': drag and angular drag must be finite and not negative");
    }
}

void Rigidbody::OnEnable() {
    PhysicsServer* server = GetWorld().FindServer<PhysicsServer>();
    if (server == nullptr) {
        return;
    }
    Validate();
    server->GetScene().Add(*this);
    // Set only once Add has returned. Add throws when the object already has a Rigidbody in the
    // simulation, and _server then stays null, so Leave won't remove a body that was never added.
    _server = server;
}

void Rigidbody::OnDisable() {
    Leave();
}

// Runs from both OnDisable and the destructor; clearing _server makes the second call do nothing.
void Rigidbody::Leave() {
    if (_server != nullptr) {
        _server->GetScene().Remove(*this);
        _server = nullptr;
    }
}

} // namespace pulley
