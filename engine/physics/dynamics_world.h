// DynamicsWorld: the Bullet world a physics scene steps (internal to the physics module).
//
// Bullet groups bodies into simulation islands every step so that it can put resting islands to
// sleep and solve the rest island by island; it sorts every contact manifold by island to do so.
// The scene never lets a body sleep, and a crowd pressed together is one island anyway, so here
// the contacts are handed to the solver in one group, as Bullet itself does with islands switched
// off, but without the contacts of triggers (which Bullet keeps out of its islands too). A world
// holding joint constraints (the scene adds none) is stepped the usual way.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <vector>

namespace pulley::physics_detail {

class DynamicsWorld final : public btSoftRigidDynamicsWorld {
public:
    using btSoftRigidDynamicsWorld::btSoftRigidDynamicsWorld;

protected:
    /// Skips the island search unless the world holds joint constraints.
    void calculateSimulationIslands() override;
    /// Solves every manifold with contacts that needs a response, and every dynamic body, in one
    /// group; with joint constraints, Bullet's island by island solve.
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    // Kept between steps, so a steady scene allocates nothing.
    std::vector<btCollisionObject*> _bodies;
    std::vector<btPersistentManifold*> _manifolds;
};

} // namespace pulley::physics_detail
