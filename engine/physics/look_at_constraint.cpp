/*
 * Turns an object towards a target, blending from a rest rotation by weight. Enabling registers
 * the constraint with the physics server, if the world has one, and disabling or destruction
 * withdraws it. Apply reads the current transforms on each call and keeps no state between calls.
 */
#include "engine/physics/look_at_constraint.h"

#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_server.h"

#include <cmath>
#include <stdexcept>

namespace pulley {

LookAtConstraint::~LookAtConstraint() {
    Leave();
}

void LookAtConstraint::Describe(FieldTable<LookAtConstraint>& fields) {
    fields.Field("target", &LookAtConstraint::_target)
        .Field("up", &LookAtConstraint::_up)
        .Field("weight", &LookAtConstraint::_weight)
        .Field("rotationOffset", &LookAtConstraint::_rotationOffset)
        .Field("rotationAtRest", &LookAtConstraint::_rotationAtRest);
}

void LookAtConstraint::SetWeight(float weight) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(weight >= 0.0f && weight <= 1.0f)) {
        throw std::invalid_argument("look-at weight must be in 0..1");
    }
    _weight = weight;
}

void LookAtConstraint::Apply() {
    const Transform* target = _target.Get();
    if (target == nullptr) {
        return;
    }
    Transform& self = GetTransform();
    const Vector3 forward = target->Position() - self.Position();
    // Compares the squared length, so targets closer than about 1e-6 count as coincident and give
    // no direction to aim along.
    if (glm::dot(forward, forward) < 1e-12f) {
        return;
    }
    Quaternion aimed = LookRotation(forward, _up);
    if (_rotationOffset != Vector3(0.0f)) {
        // Multiplied on the right, so the offset turns about the aimed object's own axes.
        aimed = aimed * Euler(_rotationOffset); // (Euler of no turn is exactly the identity)
    }
    if (_weight >= 1.0f) {
        self.SetRotation(aimed);
        return;
    }
    const Quaternion parent =
        self.Parent() != nullptr ? self.Parent()->Rotation() : kQuaternionIdentity;
    // The rest angles are local, so the parent's rotation brings them into world space, where the
    // aimed rotation already is.
    const Quaternion rest = parent * Euler(_rotationAtRest);
    // The clamp matters for an authored weight, which does not pass through SetWeight: -0.5 gives
    // the rest rotation.
    self.SetRotation(Slerp(rest, aimed, Clamp01(_weight)));
}

void LookAtConstraint::OnEnable() {
    if (PhysicsServer* server = GetWorld().FindServer<PhysicsServer>()) {
        server->AddConstraint(*this);
        _server = server;
    }
}

void LookAtConstraint::OnDisable() {
    Leave();
}

void LookAtConstraint::Leave() {
    if (_server != nullptr) {
        _server->RemoveConstraint(*this);
        _server = nullptr;
    }
}

} // namespace pulley
