// The manifold bookkeeping the module's contact routines share (internal to the physics module).
//
// Bullet hands a pair's routine the manifold to fill when a compound's child pair shares its
// parent's; otherwise the routine gets its own from the dispatcher and must give it back. Either
// way the manifold is reported to the world only when the routine owns it.
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletCollisionCommon.h>

#include <type_traits>

namespace pulley::physics_detail {

class ManifoldAlgorithm : public btActivatingCollisionAlgorithm {
public:
    ~ManifoldAlgorithm() override { Release(); }

    /// The routines place their contacts at the poses the step starts from: no time of impact.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold != nullptr && _ownsManifold) {
            manifolds.push_back(_manifold);
        }
    }

protected:
    /// `manifold` is the one to fill, or null for the routine to get its own (see Acquire).
    ManifoldAlgorithm(btPersistentManifold* manifold,
                      const btCollisionAlgorithmConstructionInfo& info,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
        : btActivatingCollisionAlgorithm(info, body0, body1)
        , _manifold(manifold) {}

    /// Gets an own manifold between `a` and `b` unless there is one already or the dispatcher
    /// says the two need no collision; true when there is a manifold to fill.
    bool Acquire(const btCollisionObject* a, const btCollisionObject* b) {
        if (_manifold == nullptr && m_dispatcher->needsCollision(a, b)) {
            _manifold = m_dispatcher->getNewManifold(a, b);
            _ownsManifold = true;
        }
        return _manifold != nullptr;
    }
    /// Gives an own manifold back to the dispatcher.
    void Release() {
        if (_ownsManifold && _manifold != nullptr) {
            m_dispatcher->releaseManifold(_manifold);
            _manifold = nullptr;
        }
        _ownsManifold = false;
    }

    btPersistentManifold* _manifold;
    bool _ownsManifold = false;
};

/// Bullet's factory for one of the routines, built in the dispatcher's pool of algorithms. A
/// routine that takes a last `bool swapped` (its shapes come in the other order) gets the
/// factory's `m_swapped`.
template <class Algorithm>
class AlgorithmFactory final : public btCollisionAlgorithmCreateFunc {
public:
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
        if constexpr (std::is_constructible_v<Algorithm, btPersistentManifold*,
                                              const btCollisionAlgorithmConstructionInfo&,
                                              const btCollisionObjectWrapper*,
                                              const btCollisionObjectWrapper*, bool>) {
            return new (memory) Algorithm(info.m_manifold, info, body0, body1, m_swapped);
        } else {
            return new (memory) Algorithm(info.m_manifold, info, body0, body1);
        }
    }
};

} // namespace pulley::physics_detail
