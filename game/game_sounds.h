// The lift game's sounds, by name (content/sounds/<name>.wav), and how a moment shapes them.
#pragma once

#include "engine/audio/audio_server.h"
#include "game/side_to_launch.h"

#include <array>
#include <string_view>

namespace GameSounds {

/// A character leaves the crowd for a lift.
inline constexpr std::string_view Launch = "launch";
/// A character lands in a lift; pitched up with the load (EntryPitch).
inline constexpr std::string_view Entry = "entry";
/// The lift is full: one more breaks its glass.
inline constexpr std::string_view Warning = "warning";
/// The doors close and the lift leaves.
inline constexpr std::string_view Leave = "leave";
/// One too many: the glass roof breaks.
inline constexpr std::string_view Shatter = "shatter";
/// The ropes let go and the lift drops.
inline constexpr std::string_view Fall = "fall";
/// The lift hits the ground.
inline constexpr std::string_view Crash = "crash";

inline constexpr std::array<std::string_view, 7> All = {Launch,  Entry, Warning, Leave,
                                                        Shatter, Fall,  Crash};

/// A lift's sounds come from its side of the screen, a little.
float PanFor(SideToLaunch side);
/// Up a fifth from an empty lift (1) to a full one, so a filling lift is heard climbing.
float EntryPitch(float load);
/// A small, repeating spread of pitches, so a stream of launches does not drone.
float LaunchPitch(int launched);
/// The parameters of a lift's sound on `side`.
pulley::PlayParams OnSide(SideToLaunch side, float pitch = 1.0f);

} // namespace GameSounds
