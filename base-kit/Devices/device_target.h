// DeviceTarget: the store target a build is made for.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Talvo::Kit::BaseKit::Devices {

enum class DeviceTarget : std::int32_t {
    Android = 0,
    Ios = 1,
    NotSupported = 2,
};

constexpr std::array<std::string_view, 3> EnumNames(DeviceTarget) {
    return {"Android", "Ios", "NotSupported"};
}

} // namespace Talvo::Kit::BaseKit::Devices
