// How much of an Image is shown: whole, or filled along a direction. Plain values, so that
// code drawing images names them without the component.
#pragma once

#include <array>
#include <string_view>

namespace pulley {

enum class ImageType { Simple, Filled };
constexpr std::array<std::string_view, 2> EnumNames(ImageType) {
    return {"Simple", "Filled"};
}

enum class ImageFillMethod { Horizontal, Vertical, Radial360 };
constexpr std::array<std::string_view, 3> EnumNames(ImageFillMethod) {
    return {"Horizontal", "Vertical", "Radial360"};
}

} // namespace pulley
