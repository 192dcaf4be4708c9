// Capsule-against-capsule contacts for Bullet (internal to the physics module).
//
// A crowd of capsules standing shoulder to shoulder overlaps many neighbours' bounding boxes
// without touching them. Bullet's own capsule pair keeps a contact manifold for every such pair,
// and the solver and island builder walk them all each step; this one measures the two core
// segments' closest points and holds a manifold only while the capsules are within contact
// distance, so the untouched pairs cost a distance test and nothing else.
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

namespace pulley::physics_detail {

/// Closest points of segments [p1, q1] and [p2, q2]: parameters s on the first and t on the
/// second, both in [0, 1]. Parallel overlapping segments meet at the middle of their overlap.
void ClosestSegmentParameters(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                              const btVector3& q2, btScalar& s, btScalar& t);

class CapsuleCapsuleAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    CapsuleCapsuleAlgorithm(btPersistentManifold* manifold,
                            const btCollisionAlgorithmConstructionInfo& info,
                            const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1);
    ~CapsuleCapsuleAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc final : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm*
        CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                 const btCollisionObjectWrapper* body0,
                                 const btCollisionObjectWrapper* body1) override;
    };

private:
    void Release();

    btPersistentManifold* _manifold;
    bool _ownsManifold = false;
    /// The contact distance of a manifold between the two (a shape's, fixed for a pair's life).
    btScalar _threshold;
};

/// Registers the algorithm for capsule pairs with the dispatcher; `create` must outlive it.
void RegisterCapsuleCapsule(btCollisionDispatcher& dispatcher,
                            CapsuleCapsuleAlgorithm::CreateFunc& create);

} // namespace pulley::physics_detail
