// WindowVisibilityStatus: where a window is in its open/close cycle.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Talvo::PrototypeTemplate {

enum class WindowVisibilityStatus : std::int32_t {
    /// The opening animation runs (also the value before the window's Init).
    Opening = 0,
    /// Fully shown; the canvas group has been made interactable and ray-blocking.
    Opened = 1,
    /// The closing animation runs.
    Closing = 2,
    /// Hidden; the canvas is off.
    Closed = 3,
};

constexpr std::array<std::string_view, 4> EnumNames(WindowVisibilityStatus) {
    return {"Opening", "Opened", "Closing", "Closed"};
}

/// "Opening", "Opened", "Closing" or "Closed"; "?" for a value outside the enumeration.
constexpr std::string_view WindowVisibilityStatusName(WindowVisibilityStatus status) {
    const auto index = static_cast<std::size_t>(status);
    return index < 4 ? EnumNames(status)[index] : std::string_view("?");
}

} // namespace Talvo::PrototypeTemplate
