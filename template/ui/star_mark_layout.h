// Placing icons over marks that may lie closer together than the icons are wide: the star marks
// of the progress bar (a level whose two- and three-star counts are close would otherwise draw one
// star over the other).
#pragma once

#include <vector>

namespace Talvo::PrototypeTemplate {

/// Centres for icons over `marks` (ascending), each at least `minGap` from the next, moved as
/// little as the gap allows: marks that crowd each other spread evenly about their mean, and the
/// whole row is kept within [lo, hi] where it fits (when it does not, the gaps win). Marks
/// already far enough apart keep their places.
std::vector<float> SpreadApart(const std::vector<float>& marks, float minGap, float lo, float hi);

} // namespace Talvo::PrototypeTemplate
