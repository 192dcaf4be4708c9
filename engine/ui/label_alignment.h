// Where a Label's text sits in its rectangle. A plain value, so that text layout names it
// without the component.
#pragma once

#include <array>
#include <string_view>

namespace pulley {

enum class LabelAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};
constexpr std::array<std::string_view, 9> EnumNames(LabelAlignment) {
    return {"TopLeft", "Top",        "TopRight", "Left",       "Center",
            "Right",   "BottomLeft", "Bottom",   "BottomRight"};
}

} // namespace pulley
