// What the simulation holds after its last step, for the debug panel and the benchmarks: the
// work of a step grows with these, so they tell a scene that costs more per body from one that
// simply has more bodies.
#pragma once

#include <cstdint>

namespace pulley {

struct PhysicsStatistics {
    /// Rigidbodies in the simulation, kinematic ones included.
    std::int64_t bodies = 0;
    /// Colliders in the simulation, triggers and static ones included.
    std::int64_t colliders = 0;
    /// Pairs whose bounding boxes overlap (each is handed to the narrow phase every step).
    std::int64_t overlappingPairs = 0;
    /// Pairs of shapes in contact (or within contact distance), and their contact points.
    std::int64_t touchingPairs = 0;
    std::int64_t contactPoints = 0;
};

} // namespace pulley
