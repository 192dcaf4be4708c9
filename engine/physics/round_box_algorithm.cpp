#include "engine/physics/round_box_algorithm.h"

#include "engine/physics/round_core.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace pulley::physics_detail {

namespace {

// Golden-section steps along the segment: the bracket shrinks to 0.618^30, about 5e-7 of it.
constexpr int kSearchSteps = 30;
constexpr btScalar kInverseGolden = 0.6180339887f;
// How far in from an end (a share of the segment) the search looks to see whether the end is best.
constexpr btScalar kEndProbe = 1e-3f;

/// Signed distance from a point to a box centred at the origin with half extents `half`
/// (negative inside).
btScalar SignedDistance(const btVector3& p, const btVector3& half) {
    const btVector3 q(std::fabs(p.x()) - half.x(), std::fabs(p.y()) - half.y(),
                      std::fabs(p.z()) - half.z());
    const btVector3 outside(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
    const btScalar inside = std::min(std::max({q.x(), q.y(), q.z()}), 0.0f);
    return outside.length() + inside;
}

/// The parameter in [0, 1] of the segment point nearest to (or deepest in) the box; an end when
/// one is as good as the best.
btScalar DeepestAlong(const btVector3& from, const btVector3& delta, const btVector3& half) {
    auto at = [&](btScalar t) { return SignedDistance(from + delta * t, half); };
    // The usual answer is an end (a capsule standing on a floor or against a wall). The distance
    // is convex along the segment, so an end that gets no nearer a little way in is the best
    // point, and the search is not needed.
    const btScalar atStart = at(0.0f);
    const btScalar atEnd = at(1.0f);
    if (atEnd <= atStart ? at(1.0f - kEndProbe) >= atEnd : at(kEndProbe) >= atStart) {
        return atEnd <= atStart ? 1.0f : 0.0f;
    }
    btScalar low = 0.0f;
    btScalar high = 1.0f;
    btScalar a = high - kInverseGolden * (high - low);
    btScalar b = low + kInverseGolden * (high - low);
    btScalar fa = at(a);
    btScalar fb = at(b);
    for (int step = 0; step < kSearchSteps; ++step) {
        if (fa <= fb) {
            high = b;
            b = a;
            fb = fa;
            a = high - kInverseGolden * (high - low);
            fa = at(a);
        } else {
            low = a;
            a = b;
            fa = fb;
            b = low + kInverseGolden * (high - low);
            fb = at(b);
        }
    }
    // Prefer an end when it is as good.
    btScalar best = 0.5f * (low + high);
    btScalar bestDistance = at(best);
    if (atStart <= bestDistance) {
        best = 0.0f;
        bestDistance = atStart;
    }
    return atEnd <= bestDistance ? 1.0f : best;
}

struct Contact {
    btVector3 pointOnBox; // box space
    btVector3 normal;     // box space, from the box toward the capsule
    btScalar distance;    // from the box surface to the core point, negative inside
};

Contact ContactAt(const btVector3& p, const btVector3& half) {
    const btVector3 clamped(std::clamp(p.x(), -half.x(), half.x()),
                            std::clamp(p.y(), -half.y(), half.y()),
                            std::clamp(p.z(), -half.z(), half.z()));
    const btVector3 offset = p - clamped;
    const btScalar length = offset.length();
    if (length > SIMD_EPSILON) {
        return {clamped, offset / length, length};
    }
    // Inside: leave through the nearest face.
    int axis = 0;
    btScalar nearest = half.x() - std::fabs(p.x());
    for (int i = 1; i < 3; ++i) {
        const btScalar gap = half[i] - std::fabs(p[i]);
        if (gap < nearest) {
            nearest = gap;
            axis = i;
        }
    }
    btVector3 normal(0.0f, 0.0f, 0.0f);
    normal[axis] = p[axis] >= 0.0f ? 1.0f : -1.0f;
    btVector3 onFace = p;
    onFace[axis] = normal[axis] * half[axis];
    return {onFace, normal, -nearest};
}

/// Contacts at both ends of a segment that cuts into the box, against the face whose plane the
/// segment clears with the least travel along its normal.
std::array<Contact, 2> ClearThroughFace(const btVector3& from, const btVector3& to,
                                        const btVector3& half) {
    int bestAxis = 0;
    btScalar bestSign = 1.0f;
    btScalar bestTravel = SIMD_INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        for (btScalar sign : {1.0f, -1.0f}) {
            const btScalar travel = half[axis] - std::min(sign * from[axis], sign * to[axis]);
            if (travel < bestTravel) {
                bestTravel = travel;
                bestAxis = axis;
                bestSign = sign;
            }
        }
    }
    btVector3 normal(0.0f, 0.0f, 0.0f);
    normal[bestAxis] = bestSign;
    auto onFace = [&](const btVector3& end) {
        btVector3 point(std::clamp(end.x(), -half.x(), half.x()),
                        std::clamp(end.y(), -half.y(), half.y()),
                        std::clamp(end.z(), -half.z(), half.z()));
        point[bestAxis] = bestSign * half[bestAxis];
        return Contact{point, normal, bestSign * end[bestAxis] - half[bestAxis]};
    };
    return {onFace(from), onFace(to)};
}

} // namespace

RoundBoxAlgorithm::RoundBoxAlgorithm(btPersistentManifold* manifold,
                                     const btCollisionAlgorithmConstructionInfo& info,
                                     const btCollisionObjectWrapper* body0,
                                     const btCollisionObjectWrapper* body1, bool swapped)
    : ManifoldAlgorithm(manifold, info, body0, body1)
    , _swapped(swapped) {
    Acquire((swapped ? body1 : body0)->getCollisionObject(),
            (swapped ? body0 : body1)->getCollisionObject());
}

void RoundBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1,
                                         const btDispatcherInfo&, btManifoldResult* result) {
    if (_manifold == nullptr) {
        return;
    }
    const btCollisionObjectWrapper* roundWrap = _swapped ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = _swapped ? body0 : body1;
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const RoundCore core = CoreOf(*roundWrap->getCollisionShape(), roundWrap->getWorldTransform());
    const btScalar radius = core.radius;
    // The segment in box space.
    const btVector3 from = boxPose.invXform(core.from);
    const btVector3 to = boxPose.invXform(core.to);
    const btVector3 delta = to - from;
    // A sphere's core is a point: one contact, not one per end.
    const bool point = core.from == core.to;
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btScalar reach = radius + _manifold->getContactBreakingThreshold();

    result->setPersistentManifold(_manifold);
    auto add = [&](const Contact& contact) {
        if (contact.distance < reach) {
            // Point on the box (the manifold's second body) and the normal on it, in the world.
            result->addContactPoint(boxPose.getBasis() * contact.normal,
                                    boxPose(contact.pointOnBox), contact.distance - radius);
        }
    };
    const btScalar deepest = DeepestAlong(from, delta, half);
    if (SignedDistance(from + delta * deepest, half) >= 0.0f) {
        add(ContactAt(from + delta * deepest, half));
        // A capsule lying along a face touches it along its length: its ends hold it up too.
        for (btScalar end : {0.0f, 1.0f}) {
            if (!point && std::fabs(end - deepest) > 0.01f) {
                add(ContactAt(from + delta * end, half));
            }
        }
    } else {
        // The core runs into the box: push it out through the face that needs the least travel
        // to clear the whole segment.
        const std::array<Contact, 2> contacts = ClearThroughFace(from, to, half);
        add(contacts[0]);
        if (!point) {
            add(contacts[1]);
        }
    }
    if (_ownsManifold && _manifold->getNumContacts() > 0) {
        result->refreshContactPoints();
    }
}

void RegisterRoundBox(btCollisionDispatcher& dispatcher, RoundBoxAlgorithm::CreateFunc& forward,
                      RoundBoxAlgorithm::CreateFunc& swapped) {
    forward.m_swapped = false;
    swapped.m_swapped = true;
    for (const int round : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(round, BOX_SHAPE_PROXYTYPE, &forward);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, round, &swapped);
    }
}

} // namespace pulley::physics_detail
