// CharacterLauncher: the crowd of one level. It spawns the crowd behind the barrier, one batch per
// frame, then starts the level's steps; while the player holds the screen it turns the pointer's
// horizontal position into a side, aims at that side's lift, swings the arrow toward it and
// launches characters from the front of the crowd; releasing, or sliding to another side, sends
// the characters still flying to the previous lift back. The first press of a level starts the
// level in the level flow.
//
// The arrow is hidden until the first press; it fades in (0.2 s) on each press and out on each
// release.
//
// Life cycle: spawning (input ignored) -> ready -> held / released any number of times -> stopped
// by a fall (StopPlay), for good. A win or loss decided by the steps does not stop it.
//
// Launching, once per held frame: the frame time goes into an accumulator; when it reaches
// T = 1 / _launchPerSecond, n = floor(accumulator / T) characters (at most 10) leave and the
// accumulator becomes accumulator - accumulator x n. They are picked from a window of the first
// min(10, pool size) characters of the pool sorted by x: the leftmost for Left, index size / 2 for
// Center, the rightmost for Right.
//
// Pointer: the primary pointer (mouse button 0, or the first touch) through InputWrapper. Sides:
// Single -> Center; Double -> Left if x < W x 0.5 else Right; Triple -> Left if x < W / 3, Center
// if x < W x 2 / 3, else Right (W the screen width in pixels).
//
// Authored fields: "Character" (the character template), "DirectionArrow" (Image),
// "_launchPerSecond" (> 0), "NumberToSpawnPerFrame" (>= 1, default 1), "DiameterSpawn",
// "DistanceSpawn", "DistanceStartSpawn" (defaults 2), "InputMode", "_barrierTransform".
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/types.h"
#include "game/input_mode.h"
#include "game/side_to_launch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pulley {
class Image;
}

class Character;
class LevelManager;
class LiftManager;

class CharacterLauncher : public pulley::Behaviour {
public:
    using SideToLaunch = ::SideToLaunch;

    /// At most this many launches per frame, picked from a window of this many front characters.
    static constexpr int kLaunchWindow = 10;

    /// The side a pointer at x pixels on a screen W pixels wide aims at. Throws std::out_of_range
    /// for a mode outside the enumeration.
    static SideToLaunch SideForPointer(::InputMode mode, float xPixels, float screenWidthPixels);

    static void Describe(pulley::FieldTable<CharacterLauncher>& fields);

    /// Keeps the lifts (left, centre, right) and the level, then spawns `count` characters over
    /// the next frames and calls the level's StartLevel when they are all in place.
    void Spawn(int count, const std::vector<LiftManager*>& lifts, LevelManager& level);
    /// Characters ready to be launched (the pool's size).
    int CharacterAvailable() const { return static_cast<int>(_characters.size()); }
    /// Input is ignored from now on (a lift fell).
    void StopPlay() { _readyToPlay = false; }
    /// Puts a character back in the pool unless it is already there.
    void ReAddCharacter(::Character& character);
    /// Takes a character out of the pool (it is being removed).
    void RemoveCharacter(::Character& character);

    // --- Queries (tests, autoplay) -----------------------------------------------------------

    bool IsReadyToPlay() const { return _readyToPlay; }
    bool GameStarted() const { return _gameStarted; }
    /// The lift aimed at, or nullptr before the first press.
    LiftManager* TargetLift() const;
    SideToLaunch CurrentSide() const { return _currentSide; }
    float LaunchAccumulator() const { return _currentElapsedTimeSinceLastLaunch; }
    float TargetArrowRotation() const { return _targetArrowRotation; }
    /// Crowd members that still exist, are not in the pool and not inside a lift: flying, or
    /// walking home without having rejoined the pool yet.
    int InFlightCount() const;
    /// Characters spawned so far in this level.
    int SpawnedCount() const { return static_cast<int>(_crowd.size()); }
    /// The pool, front of the crowd first as of the last sort.
    std::vector<::Character*> Pool() const;
    std::vector<LiftManager*> Lifts() const;
    float LaunchPerSecond() const { return _launchPerSecond; }

    pulley::TemplateRef<::Character> Character;
    pulley::Ref<pulley::Image> DirectionArrow;
    std::int32_t NumberToSpawnPerFrame = 1;
    float DiameterSpawn = 2.0f;
    float DistanceSpawn = 2.0f;
    float DistanceStartSpawn = 2.0f;
    ::InputMode InputMode = ::InputMode::Single;
    std::int32_t launched = 0;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    pulley::Routine SpawnCR(int count);
    void SpawnCharacter(pulley::Vector2 position, const std::string& name, float index);
    void SortListByPosition();
    void CheckTargetLift(SideToLaunch side);
    void LaunchCharacter(SideToLaunch side);
    void Unlaunch(SideToLaunch side);
    void MoveArrow();
    void CheckInputMode() const;

    std::vector<pulley::Ref<::Character>> _characters;
    std::vector<pulley::Ref<LiftManager>> _lifts;
    float _targetArrowRotation = 0.0f;
    float _targetArrowPosition = 0.0f;
    float _launchPerSecond = 6.0f;
    float _currentElapsedTimeSinceLastLaunch = 0.0f;
    pulley::Vector2 _mousePosition{0.0f};
    SideToLaunch _currentSide = SideToLaunch::Left;
    pulley::Ref<pulley::Transform> _barrierTransform;
    float _limitToReachHome = 0.0f;
    bool _readyToPlay = false;
    bool _gameStarted = false;
    pulley::Ref<LiftManager> _targetLift;
    pulley::Ref<LevelManager> _lm;
    /// Every crowd member spawned in this level, for InFlightCount.
    std::vector<pulley::Ref<::Character>> _crowd;
};
