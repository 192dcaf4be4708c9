/*
 * Keeps a list of the overlapping pairs in which at least one object is a trigger. Adding and
 * removing both put the two proxies in the same order first, so a pair is found whichever way
 * round it is reported.
 */
#include "engine/physics/trigger_pairs.h"

#include <algorithm>

namespace pulley::physics_detail {

namespace {

bool IsTrigger(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

TriggerPairs::ProxyPair Ordered(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    return a->m_uniqueId < b->m_uniqueId ? TriggerPairs::ProxyPair{a, b}
                                         : TriggerPairs::ProxyPair{b, a};
}

} // namespace

btBroadphasePair* TriggerPairs::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                   btBroadphaseProxy* proxy1) {
    if (IsTrigger(proxy0) || IsTrigger(proxy1)) {
        const ProxyPair pair = Ordered(proxy0, proxy1);
        // A pair reported twice, even as (a, b) and then (b, a), is stored once; the search is
        // linear in the number of trigger pairs.
        if (std::find(_pairs.begin(), _pairs.end(), pair) == _pairs.end()) {
            _pairs.push_back(pair);
        }
    }
    return nullptr;
}

void* TriggerPairs::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                          btDispatcher*) {
    if (IsTrigger(proxy0) || IsTrigger(proxy1)) {
        std::erase(_pairs, Ordered(proxy0, proxy1));
    }
    return nullptr;
}

// The proxy may stand on either side, as the ids decide the order, so both are compared.
void TriggerPairs::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) {
    std::erase_if(_pairs, [proxy](const ProxyPair& pair) {
        return pair.first == proxy || pair.second == proxy;
    });
}

} // namespace pulley::physics_detail
