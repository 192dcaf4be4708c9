// Where a rope's points start (internal to the physics module).
#pragma once

#include "engine/core/types.h"

#include <vector>

namespace pulley::physics_detail {

/// segments + 1 points from `start` to `end` (both included, evenly spread along the chord) on a
/// parabola that sags along `down` (its part across the chord) just enough for the polyline to
/// be `length` metres long; a straight line when `length` does not exceed the chord. When `down`
/// runs along the chord (a vertical rope), the rope sags sideways along X (or Z). segments >= 1.
std::vector<Vector3> RopeLayout(Vector3 start, Vector3 end, float length, int segments,
                                Vector3 down);

} // namespace pulley::physics_detail
