/*
 * Collects a step's touching pairs and reports those absent from the step before; BeginStep must
 * come first, because after EndStep the collecting buffer holds older pairs.
 */
#include "engine/physics/trigger_tracker.h"

#include <algorithm>

namespace pulley::physics_detail {

void TriggerTracker::Add(Id a, Id b) {
    _current.emplace_back(std::min(a, b), std::max(a, b));
}

void TriggerTracker::EndStep(std::vector<std::pair<Id, Id>>& entered) {
    std::sort(_current.begin(), _current.end());
    _current.erase(std::unique(_current.begin(), _current.end()), _current.end());
    entered.clear();
    // Both lists must be sorted: previous {(1,2)} and current {(1,2), (1,3)} give {(1,3)}.
    std::set_difference(_current.begin(), _current.end(), _previous.begin(), _previous.end(),
                        std::back_inserter(entered));
    // Swapping keeps both buffers' capacity, so a steady scene allocates nothing per step.
    _previous.swap(_current);
}

// Erasing keeps the remaining pairs sorted, as the next set_difference requires.
void TriggerTracker::Forget(Id id) {
    std::erase_if(_previous,
                  [id](const auto& pair) { return pair.first == id || pair.second == id; });
}

} // namespace pulley::physics_detail
