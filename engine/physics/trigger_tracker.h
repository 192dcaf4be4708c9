// TriggerTracker: turns each step's set of touching trigger pairs into the pairs that started
// touching (internal to the physics module).
//
// Colliders are named by ids that are never reused, so a forgotten collider that comes back (or a
// new one at the same address) starts afresh.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace pulley::physics_detail {

class TriggerTracker {
public:
    using Id = std::uint64_t;

    /// Starts collecting this step's pairs.
    void BeginStep() { _current.clear(); }
    /// A pair touching in this step, in either order; duplicates are fine.
    void Add(Id a, Id b);
    /// Ends the step: `entered` receives the pairs (lower id first) that touch now and did not in
    /// the previous step, in ascending order; the current pairs become the previous ones.
    void EndStep(std::vector<std::pair<Id, Id>>& entered);
    /// Drops every remembered pair with this collider, so its overlaps count as new.
    void Forget(Id id);

    std::size_t TouchingCount() const { return _previous.size(); }

private:
    std::vector<std::pair<Id, Id>> _current;
    std::vector<std::pair<Id, Id>> _previous;
};

} // namespace pulley::physics_detail
