/*
 * Ties a collider's membership of the physics scene to its enabled state: enabling validates and
 * adds it, disabling or destroying it takes it out. The stored server pointer doubles as the
 * membership flag, and both exits share one removal path.
 */
#include "engine/physics/collider.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/physics_server.h"
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <stdexcept>

namespace pulley {

Collider::~Collider() {
    Leave();
}

void Collider::Describe(FieldTable<Collider>& fields) {
    fields.Field("isTrigger", &Collider::_isTrigger).Field("center", &Collider::_center);
}

void Collider::SetCenter(Vector3 localCenter) {
    if (!std::isfinite(localCenter.x) || !std::isfinite(localCenter.y) ||
        !std::isfinite(localCenter.z)) {
        throw std::invalid_argument("collider centre must be finite");
    }
    _center = localCenter;
}

Rigidbody* Collider::AttachedRigidbody() const {
    return GetGameObject().GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    PhysicsServer* server = GetWorld().FindServer<PhysicsServer>();
    if (server == nullptr) {
        return;
    }
    // Runs before Add, so a bad authored value throws with nothing registered.
    Validate();
    server->GetScene().Add(*this);
    // Set last, so if Add throws, Leave will not call Remove.
    _server = server;
}

void Collider::OnDisable() {
    Leave();
}

void Collider::Leave() {
    // Makes a repeated call do nothing, as when destruction follows disabling.
    if (_server != nullptr) {
        _server->GetScene().Remove(*this);
        _server = nullptr;
    }
}

} // namespace pulley
