// Contacts between round shapes (capsules and spheres) for Bullet (internal to the physics module).
//
// A sphere is a capsule whose core segment is a point, so one routine serves every pair of the
// two: the closest points of the cores, one contact between them. A crowd of capsules standing
// shoulder to shoulder, each with a ball rolling at its feet, overlaps many neighbours' bounding
// boxes without touching them. Bullet's own pairs keep a contact manifold for every such pair
// (and meet a capsule and a sphere with its general convex solver), and the solver and island
// builder walk them all each step; this one holds a manifold only while the two are within
// contact distance, so the untouched pairs cost a distance test and nothing else.
#pragma once

#include "engine/physics/manifold_algorithm.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

namespace pulley::physics_detail {

/// Closest points of segments [p1, q1] and [p2, q2]: parameters s on the first and t on the
/// second, both in [0, 1]. Parallel overlapping segments meet at the middle of their overlap; a
/// segment of zero length is a point (parameter 0).
void ClosestSegmentParameters(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                              const btVector3& q2, btScalar& s, btScalar& t);

class RoundPairAlgorithm final : public ManifoldAlgorithm {
public:
    RoundPairAlgorithm(btPersistentManifold* manifold,
                       const btCollisionAlgorithmConstructionInfo& info,
                       const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1);

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override;

    using CreateFunc = AlgorithmFactory<RoundPairAlgorithm>;

private:
    /// The contact distance of a manifold between the two (a shape's, fixed for a pair's life).
    btScalar _threshold;
};

/// Registers the algorithm with the dispatcher for capsule-capsule, capsule-sphere (both orders)
/// and sphere-sphere pairs; `create` must outlive it.
void RegisterRoundPairs(btCollisionDispatcher& dispatcher, RoundPairAlgorithm::CreateFunc& create);

} // namespace pulley::physics_detail
