// SideToLaunch: a side of the screen, of a lift and of a launched character.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// Each lift answers to one side, each character remembers the side it was launched to, and the
/// launcher turns the pointer into one. Also reachable as CharacterLauncher::SideToLaunch.
enum class SideToLaunch : std::int32_t { Left = 0, Center = 1, Right = 2 };

constexpr std::array<std::string_view, 3> EnumNames(SideToLaunch) {
    return {"Left", "Center", "Right"};
}
