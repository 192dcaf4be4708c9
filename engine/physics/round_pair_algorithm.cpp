/*
 * Finds the contact between two round shapes by reducing each to a core segment and a radius.
 * ClosestSegmentParameters picks the nearest point on each core, and the gap left after
 * subtracting both radii decides the rest. A pair at or beyond the threshold refreshes a manifold
 * it owns and releases it once empty, while a closer pair acquires one before its single contact
 * is added.
 */
#include "engine/physics/round_pair_algorithm.h"

#include "engine/physics/round_core.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <new>

namespace pulley::physics_detail {

namespace {

// Compared with squared lengths, so a segment shorter than about 1e-6 counts as a point.
constexpr btScalar kTiny = 1e-12f;

btScalar Clamp01(btScalar value) {
    return std::clamp(value, btScalar(0.0f), btScalar(1.0f));
}

btScalar BreakingThreshold(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    // What Bullet gives a new manifold between these two.
    return std::min(a.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    b.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
}

} // namespace

// Solves for s on the first segment, derives t from it, and when t leaves its range pins t to that
// end and solves s again. The zero-length cases return early because the later steps divide by a
// and e.
void ClosestSegmentParameters(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                              const btVector3& q2, btScalar& s, btScalar& t) {
    const btVector3 d1 = q1 - p1;
    const btVector3 d2 = q2 - p2;
    const btVector3 r = p1 - p2;
    const btScalar a = d1.dot(d1);
    const btScalar e = d2.dot(d2);
    const btScalar f = d2.dot(r);
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
        return;
    }
    if (a <= kTiny) {
        s = 0.0f;
        t = Clamp01(f / e);
        return;
    }
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
        t = 0.0f;
        s = Clamp01(-c / a);
        return;
    }
    const btScalar b = d1.dot(d2);
    const btScalar denominator = a * e - b * b;
    // The denominator is a * e times the squared sine of the angle between the segments, so the
    // test scales with their lengths and treats angles under about 0.06 degrees as parallel, where
    // the division would magnify rounding.
    if (denominator > 1e-6f * a * e) {
        s = Clamp01((b * f - c * e) / denominator);
    } else {
        // Parallel: the second segment's ends projected on the first bound the overlap.
        const btScalar start = -c / a;
        // With the first segment from x = 0 to 2 and the second from 1 to 5, start is 0.5 and end
        // is 2.5, so s is 0.75, the middle of 0.5 to 1. Then t comes out as 0.125, and both points
        // lie at x = 1.5.
        const btScalar end = (b - c) / a;
        const btScalar low = std::max(std::min(start, end), btScalar(0.0f));
        const btScalar high = std::min(std::max(start, end), btScalar(1.0f));
        s = low <= high ? 0.5f * (low + high) : Clamp01(high < 0.0f ? 0.0f : 1.0f);
    }
    t = (b * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        s = Clamp01(-c / a);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp01((b - c) / a);
    }
}

// The threshold must be known even without a manifold, because the distance test runs before one
// is acquired.
RoundPairAlgorithm::RoundPairAlgorithm(btPersistentManifold* manifold,
                                       const btCollisionAlgorithmConstructionInfo& info,
                                       const btCollisionObjectWrapper* body0,
                                       const btCollisionObjectWrapper* body1)
    : ManifoldAlgorithm(manifold, info, body0, body1)
    , _threshold(manifold != nullptr ? manifold->getContactBreakingThreshold()
                                     : BreakingThreshold(*body0, *body1)) {}

void RoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo&, btManifoldResult* result) {
    const RoundCore a = CoreOf(*body0->getCollisionShape(), body0->getWorldTransform());
    const RoundCore b = CoreOf(*body1->getCollisionShape(), body1->getWorldTransform());
    btScalar s = 0.0f;
    btScalar t = 0.0f;
    ClosestSegmentParameters(a.from, a.to, b.from, b.to, s, t);
    const btVector3 onA = a.from + (a.to - a.from) * s;
    const btVector3 onB = b.from + (b.to - b.from) * t;
    const btVector3 between = onA - onB;
    const btScalar distance = between.length();
    // Negative when the surfaces overlap: cores 0.9 apart with radii of 0.5 give -0.1.
    const btScalar depth = distance - a.radius - b.radius;
    if (depth >= _threshold) {
        if (_ownsManifold) {
            result->setPersistentManifold(_manifold);
            result->refreshContactPoints();
            if (_manifold->getNumContacts() == 0) {
                Release(); // apart: the pair costs nothing but this test until it closes again
            }
        }
        return;
    }
    if (!Acquire(body0->getCollisionObject(), body1->getCollisionObject())) {
        return;
    }
    btVector3 normal;
    if (distance > SIMD_EPSILON) {
        normal = between / distance;
    } else {
        // The cores cross: separate across both axes, or any way across the one axis there is,
        // or (two spheres on one centre) upward.
        const btVector3 axisA = a.to - a.from;
        const btVector3 axisB = b.to - b.from;
        normal = axisA.cross(axisB);
        if (normal.length2() <= kTiny) {
            const btVector3& axis = axisA.length2() > kTiny ? axisA : axisB;
            if (axis.length2() > kTiny) {
                btVector3 other;
                btPlaneSpace1(axis, normal, other);
            } else {
                normal.setValue(0.0f, 1.0f, 0.0f);
            }
        }
        normal.normalize();
    }
    result->setPersistentManifold(_manifold);
    // Bullet expects the normal to point from the second body toward the first, so it follows onA
    // - onB, and the point lies on the second body's surface.
    result->addContactPoint(normal, onB + normal * b.radius, depth);
    if (_ownsManifold) {
        result->refreshContactPoints();
    }
}

// One factory serves both orders, as CoreOf reads either shape on either side.
void RegisterRoundPairs(btCollisionDispatcher& dispatcher, RoundPairAlgorithm::CreateFunc& create) {
    for (const int a : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
        for (const int b : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
            dispatcher.registerCollisionCreateFunc(a, b, &create);
        }
    }
}

} // namespace pulley::physics_detail
