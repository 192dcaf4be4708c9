/*
 * Keeps lists of the render components in a world and drives them through two frame callbacks.
 * Components enter and leave through the Add and Remove overloads, as ParticleSystem does in Awake
 * and OnDestroy. In the animation phase RunEffects simulates particles and records trails; in the
 * camera phase RunCameras advances noise and then lets the brains direct. The lists also hold
 * inactive components, so the code that picks or orders cameras and renderers filters them first.
 */
#include "engine/render/render_server.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/camera_noise.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/virtual_camera.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace pulley {

namespace {

bool HasActiveBrain(const Camera& camera) {
    // An object may carry several brains; one that is active and enabled is enough.
    for (const CameraBrain* brain : camera.GetGameObject().GetComponents<CameraBrain>()) {
        if (brain->IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

} // namespace

RenderServer::RenderServer(World& world)
    : _world(world)
    , _effectsPhaseId(
          world.AddPhaseCallback(FramePhase::Animation, "render effects", [this] { RunEffects(); }))
    , _camerasPhaseId(world.AddPhaseCallback(FramePhase::Cameras, "render cameras",
                                             [this] { RunCameras(); })) {}

RenderServer::~RenderServer() {
    // Both callbacks capture this, so they must be gone before the server is, or the world would
    // call into a destroyed object.
    _world.RemovePhaseCallback(_effectsPhaseId);
    _world.RemovePhaseCallback(_camerasPhaseId);
}

Camera* RenderServer::ActiveCamera() const {
    Camera* best = nullptr;
    bool bestHasBrain = false;
    for (Camera* camera : _cameras.Live()) {
        if (!camera->IsActiveAndEnabled()) {
            continue;
        }
        const bool hasBrain = HasActiveBrain(*camera);
        // A camera with an active brain beats any without one, whatever the depth: depth 0 with a
        // brain wins over depth 10 without. Between equals the greater depth wins, and on a tie
        // the camera listed first stays.
        if (best == nullptr || (hasBrain && !bestHasBrain) ||
            (hasBrain == bestHasBrain && camera->Depth() > best->Depth())) {
            best = camera;
            bestHasBrain = hasBrain;
        }
    }
    return best;
}

std::vector<Camera*> RenderServer::Cameras() const {
    return _cameras.Live();
}

std::vector<VirtualCamera*> RenderServer::VirtualCameras() const {
    return _virtualCameras.Live();
}

std::vector<CameraBrain*> RenderServer::CameraBrains() const {
    return _brains.Live();
}

std::vector<CameraNoise*> RenderServer::CameraNoises() const {
    return _noises.Live();
}

std::vector<Renderer*> RenderServer::Renderers() const {
    return _renderers.Live();
}

std::vector<TrailRenderer*> RenderServer::TrailRenderers() const {
    return _trails.Live();
}

std::vector<ParticleSystem*> RenderServer::ParticleSystems() const {
    return _particleSystems.Live();
}

void RenderServer::Add(Camera& camera) {
    _cameras.Add(camera);
}

void RenderServer::Remove(Camera& camera) {
    _cameras.Remove(camera);
}

void RenderServer::Add(VirtualCamera& camera) {
    _virtualCameras.Add(camera);
}

void RenderServer::Remove(VirtualCamera& camera) {
    _virtualCameras.Remove(camera);
}

void RenderServer::Add(CameraBrain& brain) {
    _brains.Add(brain);
}

void RenderServer::Remove(CameraBrain& brain) {
    _brains.Remove(brain);
}

void RenderServer::Add(CameraNoise& noise) {
    _noises.Add(noise);
}

void RenderServer::Remove(CameraNoise& noise) {
    _noises.Remove(noise);
}

void RenderServer::Add(ParticleSystem& system) {
    _particleSystems.Add(system);
}

void RenderServer::Remove(ParticleSystem& system) {
    _particleSystems.Remove(system);
}

std::vector<Camera*> RenderServer::CamerasByDepth() const {
    std::vector<Camera*> cameras = _cameras.Live();
    std::erase_if(cameras, [](const Camera* c) { return !c->IsActiveAndEnabled(); });
    // Lowest depth comes first; the stable sort keeps cameras of equal depth in list order, so
    // their order does not flicker between frames.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    return cameras;
}

std::vector<Renderer*> RenderServer::DrawOrder() const {
    std::vector<Renderer*> renderers = _renderers.Live();
    std::erase_if(renderers, [](const Renderer* r) { return !r->IsActiveAndEnabled(); });
    const auto key = [](const Renderer* r) {
        // Tuples compare left to right, and false sorts before true. Within a layer opaque
        // renderers thus come before all others, and the sorting order decides only inside each
        // group: an opaque one with order 10 still precedes a blended one with order -5.
        return std::make_tuple(r->SortingLayer(), r->BlendMode() != MaterialBlendMode::Opaque,
                               r->SortingOrder());
    };
    std::stable_sort(renderers.begin(), renderers.end(),
                     [&key](const Renderer* a, const Renderer* b) { return key(a) < key(b); });
    return renderers;
}

void RenderServer::Add(Renderer& renderer) {
    _renderers.Add(renderer);
    // A trail goes into both lists: the general one for drawing order and its own so that
    // RunEffects can record it.
    if (auto* trail = dynamic_cast<TrailRenderer*>(&renderer)) {
        _trails.Add(*trail);
    }
}

void RenderServer::Remove(Renderer& renderer) {
    _renderers.Remove(renderer);
    // Mirrors Add, or the trail list would keep an entry for a removed trail. The cast works only
    // while the object is still a whole TrailRenderer, so this must not be called from a base
    // class destructor.
    if (auto* trail = dynamic_cast<TrailRenderer*>(&renderer)) {
        _trails.Remove(*trail);
    }
}

std::shared_ptr<const Material> RenderServer::ResolveMaterial(const Component& owner,
                                                              const MaterialRef& ref) {
    // An unset reference gives no material and needs no server, so such components also work in a
    // world without one.
    if (!ref.IsSet()) {
        return nullptr;
    }
    const RenderServer* server = owner.GetWorld().FindServer<RenderServer>();
    if (server == nullptr) {
        throw std::logic_error("'" + owner.Name() + "' names material '" + ref.Id() +
                               "' but its world has no RenderServer to find it in");
    }
    try {
        return server->_materials.Get(ref.Id());
    } catch (const std::out_of_range& error) {
        // Thrown again as the same type, with the owner's name in front to show which component
        // holds the unknown id.
        throw std::out_of_range("'" + owner.Name() + "': " + error.what());
    }
}

void RenderServer::RunEffects() {
    const float delta = _world.GetClock().DeltaTime();
    const double now = _world.GetClock().TimeAsDouble();
    for (ParticleSystem* system : _particleSystems.Live()) {
        if (system->IsActiveAndEnabled()) {
            system->Simulate(delta, _particleGravity);
        }
    }
    for (TrailRenderer* trail : _trails.Live()) {
        // Unlike particle systems, trails are called even when inactive, so Record has to cope
        // with that state.
        trail->Record(now);
    }
}

void RenderServer::RunCameras() {
    const float delta = _world.GetClock().DeltaTime();
    // Noise advances before the brains run, so a brain that reads it in Direct gets this frame's
    // state.
    for (CameraNoise* noise : _noises.Live()) {
        if (noise->IsActiveAndEnabled()) {
            noise->Advance(delta);
        }
    }
    // One list serves all brains, and inactive virtual cameras are still in it.
    const std::vector<VirtualCamera*> candidates = _virtualCameras.Live();
    for (CameraBrain* brain : _brains.Live()) {
        if (brain->IsActiveAndEnabled()) {
            brain->Direct(candidates, delta);
        }
    }
}

} // namespace pulley
