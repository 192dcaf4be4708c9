/*
 * Replaces Bullet's island-by-island contact solve with one group while the world holds no joint
 * constraints. Each step gathers the movable bodies and the manifolds that matter, then passes
 * both lists to the solver. Both overrides test the same condition, because Bullet's own solve
 * relies on the islands that the first one finds.
 */
#include "engine/physics/dynamics_world.h"

#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <LinearMath/btQuickprof.h>

namespace pulley::physics_detail {

void DynamicsWorld::calculateSimulationIslands() {
    if (m_constraints.size() > 0) {
        btSoftRigidDynamicsWorld::calculateSimulationIslands();
    }
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (m_constraints.size() > 0) {
        btSoftRigidDynamicsWorld::solveConstraints(solverInfo);
        return;
    }
    BT_PROFILE("solveConstraints");
    _bodies.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        // Bullet counts kinematic bodies as non-static, so they are filtered out here; contacts
        // can still refer to them.
        if (!body->isKinematicObject()) {
            _bodies.push_back(body);
        }
    }
    _manifolds.clear();
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = m_dispatcher1->getManifoldByIndexInternal(i);
        // A manifold can outlive its last contact point, so empty ones are dropped before the
        // response test.
        if (manifold->getNumContacts() > 0 &&
            m_dispatcher1->needsResponse(manifold->getBody0(), manifold->getBody1())) {
            _manifolds.push_back(manifold);
        }
    }
    const int bodies = static_cast<int>(_bodies.size());
    const int manifolds = static_cast<int>(_manifolds.size());
    m_constraintSolver->prepareSolve(bodies, manifolds);
    m_constraintSolver->solveGroup(_bodies.data(), bodies, _manifolds.data(), manifolds, nullptr, 0,
                                   solverInfo, m_debugDrawer, m_dispatcher1);
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

} // namespace pulley::physics_detail
