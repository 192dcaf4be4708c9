// RenderServer: the world's render state, which a window backend draws and the headless backend
// ignores.
//
// Contents:
//   materials      the shared MaterialLibrary content refers to by id
//   enumerations   renderers, particle systems, trails, cameras, virtual cameras and brains the
//                  backend draws from (components register themselves when they wake up and leave
//                  when removed)
//   active camera  the camera physics casts screen rays through
//   frame work     animation phase: particle systems and trails run on the scaled frame time;
//                  cameras phase: noise channels advance, then every brain places its camera
// The effects run in the animation phase after the animators that were registered before this
// server, so add the animation server to a world first when trails must see animated placement.
//
//   World world;
//   auto& render = world.EmplaceServer<RenderServer>(world);
//   render.Materials().LoadFile(files, "content/materials/materials.json");
#pragma once

#include "engine/core/types.h"
#include "engine/core/world.h"
#include "engine/render/detail/tracked_list.h"
#include "engine/render/material_library.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pulley {

class Camera;
class CameraBrain;
class CameraNoise;
class Component;
class ParticleSystem;
class Renderer;
class TrailRenderer;
class VirtualCamera;

class RenderServer : public Server {
public:
    /// Registers the animation-phase effects and the cameras phase with `world`.
    explicit RenderServer(World& world);
    ~RenderServer() override;
    RenderServer(const RenderServer&) = delete;
    RenderServer& operator=(const RenderServer&) = delete;

    MaterialLibrary& Materials() { return _materials; }
    const MaterialLibrary& Materials() const { return _materials; }

    // --- Cameras ------------------------------------------------------------------------------

    /// The camera the player looks through: among active, enabled cameras, the highest depth of
    /// those driven by an active, enabled CameraBrain, else the highest depth of all; the first
    /// registered wins a tie. nullptr when no camera is active and enabled.
    Camera* ActiveCamera() const;
    /// Every live camera, in registration order.
    std::vector<Camera*> Cameras() const;
    /// The active, enabled cameras in draw order: ascending depth, then registration order.
    std::vector<Camera*> CamerasByDepth() const;
    std::vector<VirtualCamera*> VirtualCameras() const;
    std::vector<CameraBrain*> CameraBrains() const;
    std::vector<CameraNoise*> CameraNoises() const;

    // --- Drawn things -------------------------------------------------------------------------

    /// Every live renderer (mesh, skinned mesh, trail), in registration order.
    std::vector<Renderer*> Renderers() const;
    /// The active, enabled renderers in draw order: ascending sorting layer; inside a layer the
    /// opaque ones before the others; then ascending sorting order; then registration order.
    /// (Back-to-front sorting of transparent surfaces by distance is the backend's business.)
    std::vector<Renderer*> DrawOrder() const;
    std::vector<TrailRenderer*> TrailRenderers() const;
    std::vector<ParticleSystem*> ParticleSystems() const;

    /// World acceleration particles feel at gravity modifier 1; default (0, -9.81, 0).
    Vector3 ParticleGravity() const { return _particleGravity; }
    void SetParticleGravity(Vector3 gravity) { _particleGravity = gravity; }

    // --- Used by the render components --------------------------------------------------------

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    void Add(CameraBrain& brain);
    void Remove(CameraBrain& brain);
    void Add(CameraNoise& noise);
    void Remove(CameraNoise& noise);
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    /// Orders activations of virtual cameras; starts at 1.
    std::uint64_t NextActivationSerial() { return ++_activationSerial; }

    /// The shared material `ref` names, for `owner`'s world: nullptr for an unset reference.
    /// Throws std::logic_error when the world has no RenderServer and std::out_of_range (naming
    /// the owner's object) for an unknown id.
    static std::shared_ptr<const Material> ResolveMaterial(const Component& owner,
                                                           const MaterialRef& ref);

private:
    void RunEffects();
    void RunCameras();

    World& _world;
    int _effectsPhaseId;
    int _camerasPhaseId;
    MaterialLibrary _materials;
    Vector3 _particleGravity{0.0f, -9.81f, 0.0f};
    std::uint64_t _activationSerial = 0;
    detail::TrackedList<Renderer> _renderers;
    detail::TrackedList<TrailRenderer> _trails;
    detail::TrackedList<ParticleSystem> _particleSystems;
    detail::TrackedList<Camera> _cameras;
    detail::TrackedList<VirtualCamera> _virtualCameras;
    detail::TrackedList<CameraBrain> _brains;
    detail::TrackedList<CameraNoise> _noises;
};

} // namespace pulley
