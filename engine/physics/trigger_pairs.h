// TriggerPairs: the broadphase pairs that have a trigger in them (internal to the physics module).
//
// Installed as the pair cache's pair callback, it hears of every pair Bullet adds or removes and
// keeps those with a trigger (an object without contact response), so that finding a step's
// trigger overlaps looks at them alone and not at every contact of a crowd.
#pragma once

#include <btBulletCollisionCommon.h>

#include <utility>
#include <vector>

namespace pulley::physics_detail {

class TriggerPairs final : public btOverlappingPairCallback {
public:
    using ProxyPair = std::pair<btBroadphaseProxy*, btBroadphaseProxy*>;

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;

    /// Each pair once, the proxy of lower unique id first, in no particular order.
    const std::vector<ProxyPair>& Pairs() const { return _pairs; }

private:
    std::vector<ProxyPair> _pairs;
};

} // namespace pulley::physics_detail
