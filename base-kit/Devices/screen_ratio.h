// ScreenRatio: the screen's aspect-ratio class, long side over short side. Note the order: 16:9
// is 0 and 4:3 is 1.
#pragma once

#include <cstdint>

namespace Talvo::Kit::BaseKit {

enum class ScreenRatio : std::int32_t {
    ratio_16_9 = 0,
    ratio_4_3 = 1,
    ratio_18_9 = 2,
};

} // namespace Talvo::Kit::BaseKit
