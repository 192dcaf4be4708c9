/*
 * Copies the authored gravity and layer pairs into the world's PhysicsServer on waking; without a
 * server it returns before the pairs are even checked.
 */
#include "engine/physics/physics_settings.h"

#include "engine/core/field_codec.h"
#include "engine/core/world.h"
#include "engine/physics/physics_server.h"

namespace pulley {

void PhysicsSettings::Describe(FieldTable<PhysicsSettings>& fields) {
    fields.Field("gravity", &PhysicsSettings::_gravity)
        .Field("ignoredLayerPairs", &PhysicsSettings::_ignoredLayerPairs);
}

LayerCollisionMatrix PhysicsSettings::Matrix() const {
    return LayerCollisionMatrix::IgnoringPairs(_ignoredLayerPairs);
}

void PhysicsSettings::Awake() {
    PhysicsServer* server = GetWorld().FindServer<PhysicsServer>();
    if (server == nullptr) {
        return;
    }
    // Built before either setter runs: a bad layer throws here, while the server still has its old
    // gravity and matrix.
    const LayerCollisionMatrix matrix = Matrix();
    server->SetGravity(_gravity);
    server->SetLayerCollisions(matrix);
}

} // namespace pulley
