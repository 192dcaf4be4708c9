// Contacts between a round shape (capsule or sphere) and a box for Bullet (internal to the
// physics module).
//
// Bullet meets a capsule or a sphere and a box with its general convex solver (GJK), which
// dominates the cost of a crowd standing on a floor. Here the round shape's core (a segment, or a
// sphere's centre) is searched for the point of least signed distance to the box (a convex
// function along the segment) and contacts are made there and at the segment's ends.
#pragma once

#include "engine/physics/manifold_algorithm.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

namespace pulley::physics_detail {

class RoundBoxAlgorithm final : public ManifoldAlgorithm {
public:
    RoundBoxAlgorithm(btPersistentManifold* manifold,
                      const btCollisionAlgorithmConstructionInfo& info,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                      bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override;

    using CreateFunc = AlgorithmFactory<RoundBoxAlgorithm>;

private:
    bool _swapped;
};

/// Registers the algorithm for capsule-box and sphere-box pairs (both orders) with the dispatcher;
/// `forward` (round shape first) and `swapped` (box first) must outlive it.
void RegisterRoundBox(btCollisionDispatcher& dispatcher, RoundBoxAlgorithm::CreateFunc& forward,
                      RoundBoxAlgorithm::CreateFunc& swapped);

} // namespace pulley::physics_detail
