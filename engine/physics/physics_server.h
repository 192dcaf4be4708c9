// PhysicsServer: rigid bodies, colliders, triggers, layers, ropes and ray casts (over Bullet).
//
//   world.EmplaceServer<PhysicsServer>(world);
//
// Frame work. In the Physics phase the server adds the frame's scaled delta to an accumulator and
// runs as many fixed steps of the clock's FixedDeltaTime as fit (none while the time scale is 0;
// the clock's MaximumDeltaTime bounds a frame's steps). Each step:
//   1. applies what game code changed since the last step: colliders and bodies switched on or off,
//      shapes, trigger flags, masses, kinematic flags, layers, parents, scales, transforms moved by
//      code (teleports), the layer matrix;
//   2. integrates velocities (see rigidbody.h), solves contacts and moves the bodies;
//   3. writes dynamic bodies' poses back to their transforms;
//   4. reports the trigger overlaps that started in this step (measured, like Bullet's contacts,
//      on the poses the step started from).
// In the Update phase (after the components' Update) it turns a press of the primary pointer into
// OnPointerPressed calls (pointer_press.h); in the Animation phase it applies the look-at
// constraints (look_at_constraint.h).
//
// Triggers. An overlap counts when a trigger collider and another collider touch or intersect and
// their layers collide; at least one of the two must belong to a Rigidbody (static scenery never
// reports to static volumes). Two triggers report each other under the same rule. When an overlap
// starts, OnTriggerEnter(other) is delivered once, after the step and outside the simulation, to
// every awake component of the trigger's object and then of the other collider's object (and, for
// a collider that belongs to a Rigidbody on another object, of that object too), each call guarded
// by ComponentHooks::TriggerEnter. Objects that are inactive by then get nothing. Handlers may
// re-parent, change layers, shapes and masses, switch colliders, and destroy objects: it all
// applies before the next step. An overlap that continues is not reported again; one that ends and
// starts again is, and so is one whose collider was switched off and on.
//
// Layers: 32 layers with a symmetric collision matrix, all pairs colliding by default; content
// authors it with a PhysicsSettings component (physics_settings.h).
//
// Simulation: a Bullet soft-rigid world (ropes are soft bodies) with the dynamic AABB tree
// broadphase and Bullet's sequential impulse solver at 6 iterations, each friction row solved
// after its contact's, every contact in one group (bodies never sleep; dynamics_world.h). Pairs of
// capsules, spheres and boxes use the module's own contact routines (round_*_algorithm.h), which
// keep a standing crowd cheap, and colliders of equal shape share one Bullet shape. Trigger
// overlaps are read from the broadphase pairs with a trigger in them (trigger_pairs.h). The scene
// allocates nothing per step once steady.
#pragma once

#include "engine/core/types.h"
#include "engine/core/world.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_statistics.h"
#include "engine/physics/raycast_hit.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace pulley {

class Collider;
class LookAtConstraint;
class Rigidbody;
class Rope;

namespace physics_detail {
class Scene;
struct ContactPair;
} // namespace physics_detail

class PhysicsServer : public Server {
public:
    /// Registers the Physics, Update and Animation phase work.
    explicit PhysicsServer(World& world);
    ~PhysicsServer() override;
    PhysicsServer(const PhysicsServer&) = delete;
    PhysicsServer& operator=(const PhysicsServer&) = delete;

    /// Metres per second squared; default (0, -9.81, 0). Applies from the next step.
    Vector3 Gravity() const;
    void SetGravity(Vector3 metresPerSecondSquared);

    /// Whether layers a and b (0..31) collide; throws std::out_of_range outside 0..31.
    bool LayersCollide(int a, int b) const;
    /// Applies from the next step; throws std::out_of_range outside 0..31.
    void SetLayerCollision(int a, int b, bool collide);
    const LayerCollisionMatrix& LayerCollisions() const;
    void SetLayerCollisions(const LayerCollisionMatrix& matrix);

    /// The nearest collider along the ray within maxDistance metres whose layer is in layerMask
    /// (bit n for layer n), or nullopt. Triggers count unless `triggers` is Ignore (a press on a
    /// trigger volume must be detectable). A collider that contains the ray's origin is not hit.
    /// Sees pending changes (it applies them first). Throws std::invalid_argument for a zero or
    /// non-finite direction, or a negative or NaN distance.
    std::optional<RaycastHit> Raycast(const Ray& ray,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);

    /// Raycast from a screen point (pixels, bottom-left origin, +y up, on a screen
    /// `screenSizePixels` large) through the RenderServer's active camera, up to the camera's far
    /// clip plane; nullopt when the world has no RenderServer or no camera is active. Throws
    /// std::invalid_argument when a screen size is not positive.
    std::optional<RaycastHit> RaycastFromScreen(Vector2 screenPixels, Vector2 screenSizePixels,
                                                std::uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);

    /// Runs one physics step of `stepSeconds` now, with its trigger callbacks (the Physics phase
    /// calls this; tests and benchmarks may too). Throws std::invalid_argument unless the step is
    /// finite and above 0, and std::logic_error when called from a trigger handler.
    void Simulate(float stepSeconds);
    /// Steps run so far.
    std::int64_t StepCount() const { return _stepCount; }
    /// What the simulation held after its last step (changes since are not counted).
    PhysicsStatistics Statistics() const;

    /// Used by the physics components.
    physics_detail::Scene& GetScene() { return *_scene; }
    void AddConstraint(LookAtConstraint& constraint);
    void RemoveConstraint(LookAtConstraint& constraint);

private:
    void RunFixedSteps();
    void ApplyConstraints();
    void DispatchTriggerEnters();

    World& _world;
    std::unique_ptr<physics_detail::Scene> _scene;
    std::vector<physics_detail::ContactPair> _entered;
    std::vector<LookAtConstraint*> _constraints;
    double _accumulatorSeconds = 0.0;
    std::int64_t _stepCount = 0;
    bool _dispatching = false;
    int _physicsPhaseId = 0;
    int _updatePhaseId = 0;
    int _animationPhaseId = 0;
};

} // namespace pulley
