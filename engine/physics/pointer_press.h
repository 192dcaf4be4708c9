// PointerPressHandler: components that react to the primary pointer going down on their object.
//
// Once per frame, after Update, the PhysicsServer looks at the input: when mouse button 0 went
// down this frame (or else a touch began), it casts a ray from that screen point through the
// render server's active camera (RaycastFromScreen, over the layers the camera draws, triggers
// included) and calls OnPointerPressed on every active, enabled component of the hit collider's
// object that implements this interface, each call guarded like a hook. Nothing happens without
// an InputServer, a RenderServer with an active camera, or a hit.
#pragma once

#include "engine/physics/raycast_hit.h"

namespace pulley {

class PhysicsServer;
class World;

class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    /// The press hit one of this object's colliders at `hit`.
    virtual void OnPointerPressed(const RaycastHit& hit) = 0;
};

namespace physics_detail {

/// The per-frame press check described above.
void DispatchPointerPress(World& world, PhysicsServer& physics);

} // namespace physics_detail

} // namespace pulley
