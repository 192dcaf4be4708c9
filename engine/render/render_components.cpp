/*
 * Ties each render component type to the name by which content refers to it. Each call pairs one
 * C++ type with one string in the given registry, and nothing is kept here.
 */
#include "engine/render/render_components.h"

#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/camera_noise.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/virtual_camera.h"

namespace pulley {

void RegisterRenderComponents(ComponentRegistry& registry) {
    // The strings are what content is matched against, so changing one breaks content that uses
    // it, even if the class keeps its name.
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<Camera>("Camera");
    registry.Register<VirtualCamera>("VirtualCamera");
    registry.Register<CameraNoise>("CameraNoise");
    registry.Register<CameraBrain>("CameraBrain");
}

} // namespace pulley
