// The render components content may name, registered under their plain names.
#pragma once

namespace pulley {

class ComponentRegistry;

/// Registers MeshRenderer, SkinnedMeshRenderer, TrailRenderer, ParticleSystem, Camera,
/// VirtualCamera, CameraNoise and CameraBrain. Throws std::logic_error when a name is taken.
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace pulley
