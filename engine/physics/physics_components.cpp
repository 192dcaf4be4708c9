/*
 * Binds each physics component type to the name content uses for it, so changing a string breaks
 * content that uses the old one. When a name is taken, the registrations made before it are not
 * undone here.
 */
#include "engine/physics/physics_components.h"

#include "engine/core/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/look_at_constraint.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rope.h"
#include "engine/physics/sphere_collider.h"

namespace pulley {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<Rope>("Rope");
    registry.Register<LookAtConstraint>("LookAtConstraint");
    registry.Register<PhysicsSettings>("PhysicsSettings");
}

} // namespace pulley
