// InputMode: how the launcher splits the screen between the lifts of a level.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// Single: one lift takes every press. Double: two lifts, the screen split in halves. Triple: three
/// lifts, the screen split in thirds. Also reachable as LevelManager::InputMode.
enum class InputMode : std::int32_t { Single = 0, Double = 1, Triple = 2 };

constexpr std::array<std::string_view, 3> EnumNames(InputMode) {
    return {"Single", "Double", "Triple"};
}
