// The prototype layer's own sounds, by name (content/sounds/<name>.wav); the game adds its own
// (game/game_sounds.h).
#pragma once

#include <array>
#include <string_view>

namespace Talvo::PrototypeTemplate::TemplateSounds {

/// A button pressed.
inline constexpr std::string_view Tap = "tap";
/// The currency label counting up.
inline constexpr std::string_view Tick = "tick";
/// A level won, as the win window opens.
inline constexpr std::string_view Win = "win";
/// A level lost, as the lose window opens.
inline constexpr std::string_view Lose = "lose";

inline constexpr std::array<std::string_view, 4> All = {Tap, Tick, Win, Lose};

} // namespace Talvo::PrototypeTemplate::TemplateSounds
