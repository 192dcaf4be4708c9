// The physics component types content may name.
#pragma once

namespace pulley {

class ComponentRegistry;

/// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, Rope, LookAtConstraint and
/// PhysicsSettings under those names. Throws std::logic_error when a name is taken.
void RegisterPhysicsComponents(ComponentRegistry& registry);

} // namespace pulley
