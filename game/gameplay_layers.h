// The physics layers of the lift game. Numbers of the character layers are fixed by the rules of
// the game; the others are this game's choice. The collision matrix is authored in the level
// templates' PhysicsSettings (content/templates/levels), see docs/levels.md.
#pragma once

namespace GameLayers {

/// Idle crowd members at home.
inline constexpr int kHome = 0;
/// Walking back home.
inline constexpr int kGoingHome = 7;
/// Inside a lift (also its bonus objects).
inline constexpr int kInLift = 8;
/// Ground and other scenery every body stands on.
inline constexpr int kGround = 9;
/// The barrier in front of the crowd; only idle crowd members meet it.
inline constexpr int kBarrier = 10;
/// The "Home" trigger volume behind the barrier.
inline constexpr int kHomeVolume = 11;
/// A cabin's walls and floor, which hold what is inside the lift.
inline constexpr int kCabin = 12;
/// Glass shards and other debris.
inline constexpr int kDebris = 13;
/// Lanes of launched characters, numbered by the lift position: left lift (Triple mode), centre
/// lift (also the Left side in Single and Double mode), right lift. A lift's "Lift" and
/// "LiftClosed" volumes sit on its lane.
inline constexpr int kLaneLeft = 14;
inline constexpr int kLaneCenter = 15;
inline constexpr int kLaneRight = 16;
/// Ropes: they meet nothing.
inline constexpr int kRope = 17;

} // namespace GameLayers
