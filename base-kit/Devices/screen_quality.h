// ScreenQuality: the screen's pixel-density class.
#pragma once

#include <cstdint>

namespace Talvo::Kit::BaseKit::Devices {

enum class ScreenQuality : std::int32_t {
    Poor = 0,    // 200 dpi or less, or unknown
    Average = 1, // above 200, up to 400 dpi
    Good = 2,    // above 400 dpi
};

} // namespace Talvo::Kit::BaseKit::Devices
