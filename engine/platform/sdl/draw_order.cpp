/*
 * Cuts the key list into runs in one pass and sorts the blended runs in place.
 */
#include "engine/platform/sdl/draw_order.h"

#include <algorithm>

namespace pulley {

void SortBlendedBackToFront(std::vector<DrawKey>& keys) {
    auto sameRun = [](const DrawKey& a, const DrawKey& b) {
        return !a.opaque && !b.opaque && a.sortingLayer == b.sortingLayer &&
               a.sortingOrder == b.sortingOrder;
    };
    // An opaque key never satisfies sameRun, so it forms a run of one and stays put. Blended
    // distances 2, 9, 5 in one run become 9, 5, 2.
    for (auto begin = keys.begin(); begin != keys.end();) {
        auto end = begin + 1;
        while (end != keys.end() && sameRun(*begin, *end)) {
            ++end;
        }
        if (!begin->opaque) {
            std::stable_sort(begin, end, [](const DrawKey& a, const DrawKey& b) {
                return a.distance > b.distance;
            });
        }
        begin = end;
    }
}

} // namespace pulley
