/*
 * Drives the physics scene from the frame loop and hands its results to game code. The constructor
 * hooks three frame phases: fixed steps, pointer presses and look-at constraints. Frame time
 * collects in an accumulator, and RunFixedSteps spends it through Simulate, which steps the scene,
 * counts the step and then delivers the trigger overlaps that the step put in _entered. Ray casts
 * are checked and normalised here before the scene answers them. Gravity and layer settings live
 * in the scene, so their accessors only validate or forward.
 */
#include "engine/physics/physics_server.h"

#include "engine/core/hook_guard.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/look_at_constraint.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/pointer_press.h"
#include "engine/render/camera.h"
#include "engine/render/render_server.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pulley {

namespace {

// A frame delta that sums to a step up to float rounding still runs the step.
constexpr double kStepToleranceSeconds = 1e-6;
// Rays without a limit stop here: far beyond any scene, near enough for float precision.
constexpr float kLongestRayMetres = 1.0e5f;

/// OnTriggerEnter(other) for every awake component of `object`, unless it went inactive.
void DeliverTo(GameObject& object, Collider& other) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    // A handler may add components to its object; the ones present now are the receivers.
    std::vector<Component*> receivers;
    receivers.reserve(object.Components().size());
    for (const auto& component : object.Components()) {
        receivers.push_back(component.get());
    }
    for (Component* component : receivers) {
        // Asked just before each call, so a component's state after the earlier handlers decides,
        // not its state when the list was built.
        if (component->IsAwake()) {
            ComponentHooks::TriggerEnter(*component, other);
        }
    }
}

// Tells one side of a pair about the other: first the collider's own object, then its body's
// object. The comparison keeps an object that holds both collider and body from hearing of the
// same overlap twice.
void Deliver(Collider& self, GameObject* bodyObject, Collider& other) {
    GameObject& own = self.GetGameObject();
    DeliverTo(own, other);
    if (bodyObject != nullptr && bodyObject != &own) {
        DeliverTo(*bodyObject, other);
    }
}

} // namespace

PhysicsServer::PhysicsServer(World& world)
    : _world(world)
    , _scene(std::make_unique<physics_detail::Scene>()) {
    _physicsPhaseId =
        world.AddPhaseCallback(FramePhase::Physics, "physics steps", [this] { RunFixedSteps(); });
    _updatePhaseId = world.AddPhaseCallback(FramePhase::Update, "pointer presses", [this] {
        physics_detail::DispatchPointerPress(_world, *this);
    });
    _animationPhaseId = world.AddPhaseCallback(FramePhase::Animation, "look-at constraints",
                                               [this] { ApplyConstraints(); });
}

// The callbacks capture this, so they must be gone from the world before the server's members are
// destroyed.
PhysicsServer::~PhysicsServer() {
    _world.RemovePhaseCallback(_physicsPhaseId);
    _world.RemovePhaseCallback(_updatePhaseId);
    _world.RemovePhaseCallback(_animationPhaseId);
}

Vector3 PhysicsServer::Gravity() const {
    return _scene->Gravity();
}

void PhysicsServer::SetGravity(Vector3 metresPerSecondSquared) {
    if (!std::isfinite(metresPerSecondSquared.x) || !std::isfinite(metresPerSecondSquared.y) ||
        !std::isfinite(metresPerSecondSquared.z)) {
        throw std::invalid_argument("gravity must be finite");
    }
    _scene->SetGravity(metresPerSecondSquared);
}

bool PhysicsServer::LayersCollide(int a, int b) const {
    return _scene->Layers().Collide(a, b);
}

void PhysicsServer::SetLayerCollision(int a, int b, bool collide) {
    // Edits a copy and hands it over whole: an out-of-range layer throws in Set, before the
    // scene's matrix is touched.
    LayerCollisionMatrix matrix = _scene->Layers();
    matrix.Set(a, b, collide);
    _scene->SetLayers(matrix);
}

const LayerCollisionMatrix& PhysicsServer::LayerCollisions() const {
    return _scene->Layers();
}

void PhysicsServer::SetLayerCollisions(const LayerCollisionMatrix& matrix) {
    _scene->SetLayers(matrix);
}

std::optional<RaycastHit> PhysicsServer::Raycast(const Ray& ray, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggers triggers) {
    const float length = glm::length(ray.direction);
    // Must come before the division below, which needs a finite, non-zero length to give a unit
    // direction.
    if (!std::isfinite(length) || length == 0.0f) {
        throw std::invalid_argument("ray direction must be finite and not zero");
    }
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        throw std::invalid_argument("ray distance must not be negative");
    }
    // The default distance is infinity, which passes the checks above and becomes a finite ray end
    // here.
    const float distance = std::min(maxDistance, kLongestRayMetres);
    return _scene->Raycast(ray.origin, ray.direction / length, distance, layerMask,
                           triggers == QueryTriggers::Collide);
}

std::optional<RaycastHit> PhysicsServer::RaycastFromScreen(Vector2 screenPixels,
                                                           Vector2 screenSizePixels,
                                                           std::uint32_t layerMask,
                                                           QueryTriggers triggers) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(screenSizePixels.x > 0.0f) || !(screenSizePixels.y > 0.0f)) {
        throw std::invalid_argument("screen size must be positive");
    }
    const RenderServer* render = _world.FindServer<RenderServer>();
    const Camera* camera = render != nullptr ? render->ActiveCamera() : nullptr;
    if (camera == nullptr) {
        return std::nullopt;
    }
    const Ray ray = camera->ScreenPointToRay(screenPixels, screenSizePixels);
    return Raycast(ray, camera->FarClipPlane(), layerMask, triggers);
}

void PhysicsServer::Simulate(float stepSeconds) {
    if (!std::isfinite(stepSeconds) || stepSeconds <= 0.0f) {
        throw std::invalid_argument("a physics step must be finite and above 0 seconds");
    }
    // Handlers run while _entered is being iterated, and a nested step would write to that same
    // vector.
    if (_dispatching) {
        throw std::logic_error("a physics step cannot run inside a trigger handler");
    }
    _scene->Step(stepSeconds, _entered);
    ++_stepCount;
    DispatchTriggerEnters();
}

void PhysicsServer::RunFixedSteps() {
    const Clock& clock = _world.GetClock();
    const double fixed = clock.FixedDeltaTime();
    // A fixed delta of zero would never shrink the accumulator, and the loop below would not end.
    if (!(fixed > 0.0)) {
        return;
    }
    _accumulatorSeconds += clock.DeltaTime();
    // With a fixed delta of 0.02 s, a frame of 0.05 s runs two steps and leaves 0.01 s for the
    // next frame. A remainder of 0.0199995 s still counts as a full step, because the tolerance
    // lifts it past 0.02.
    while (_accumulatorSeconds + kStepToleranceSeconds >= fixed) {
        _accumulatorSeconds -= fixed;
        Simulate(static_cast<float>(fixed));
    }
    // A step run on the tolerance leaves a tiny negative remainder, such as -0.0000005 s; it is
    // dropped instead of carried as a debt.
    _accumulatorSeconds = std::max(_accumulatorSeconds, 0.0);
}

void PhysicsServer::DispatchTriggerEnters() {
    if (_entered.empty()) {
        return;
    }
    _dispatching = true;
    // Clears the flag on every way out, including an exception, as otherwise each later Simulate
    // would throw.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_dispatching};
    for (const physics_detail::ContactPair& pair : _entered) {
        // Each collider hears of the other, with the pair's first side served completely before
        // the second.
        Deliver(*pair.first, pair.firstBodyObject, *pair.second);
        Deliver(*pair.second, pair.secondBodyObject, *pair.first);
    }
}

PhysicsStatistics PhysicsServer::Statistics() const {
    return _scene->Statistics();
}

void PhysicsServer::AddConstraint(LookAtConstraint& constraint) {
    _constraints.push_back(&constraint);
}

void PhysicsServer::RemoveConstraint(LookAtConstraint& constraint) {
    std::erase(_constraints, &constraint);
}

void PhysicsServer::ApplyConstraints() {
    // By index: nothing an Apply does registers or removes constraints, but stay safe if it did.
    for (std::size_t i = 0; i < _constraints.size(); ++i) {
        // A crowd's constraints, objects and transforms lie far apart: ask for each a few
        // constraints ahead, one hop at a time.
        if (i + 8 < _constraints.size()) {
            // The three distances form a pipeline. Constraint 8 is itself fetched at i = 0, read
            // for its object at i = 4 and for its transform at i = 6, then applied at i = 8. Each
            // hop reads what the previous one should have brought into cache. Prefetches are only
            // hints, so changing the distances affects speed, not results.
            __builtin_prefetch(_constraints[i + 8]);
        }
        if (i + 4 < _constraints.size()) {
            __builtin_prefetch(&_constraints[i + 4]->GetGameObject());
        }
        if (i + 2 < _constraints.size()) {
            __builtin_prefetch(&_constraints[i + 2]->GetTransform());
        }
        LookAtConstraint* constraint = _constraints[i];
        detail::InvokeHook(*constraint, "LookAtConstraint.Apply",
                           [constraint] { constraint->Apply(); });
    }
}

} // namespace pulley
