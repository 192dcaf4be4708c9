// AutoPlayer: the built-in player. It plays only through the pointer, feeding press, move and
// release events into the frontend's scripted input as a touch screen would, and taps the end
// windows' buttons; it reads the game as a player sees it (which lifts are open, how full they
// look, which window is up) through the public queries of the level, its lifts and launcher.
//
// Play: it presses over the emptiest open lift and holds. It counts the weight inside the lift
// plus the weight of the flights that will land before its finger's next move can take effect
// (each flight's way left at its speed, the end of a flight learnt from the ones it has seen
// land); once that reaches the visit's target fill, or a further flight would land within the
// safety margin after the move, it slides to the emptiest other open lift or lets go. Letting go
// turns the rest of the flights back. With nobody left to launch it holds until everyone in
// flight has landed, when they all fit. Every move follows what it saw by the reaction delay,
// during which the game runs on.
//
// Attention (attention.h): the player sees only the lifts in its view live; of the others it
// knows what it saw last, so it chooses among what it knows. When nothing it knows is worth
// aiming at and a lift is out of view, it glances at the one it has not seen for longest (its
// switch time, deciding nothing meanwhile). Moving its finger to another lift costs the same
// switch time before its next decision: its eyes follow the finger.
//
// Skill (0..1) sets the target fill, its noise, the reaction delay and the safety margin: at 1
// it fills each lift to its capacity and never past it, which earns three stars wherever the
// level's lifts and timers allow; around 0.6 it aims a little short of the capacity, now and then
// past it; at 0 it aims 30% past the capacity and breaks lifts. Skill also sets the attention:
// at 1 all three lifts are in view and a switch takes 0.2 s; at 0.5 two lifts and 0.4 s; at 0
// one lift (the one it fills) and 0.6 s.
// Targets are drawn from the player's own generator (seeded), so the world's random sequence is
// the game's alone and a run with the same seed replays exactly.
#pragma once

#include "app/skyqueue/attention.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace pulley {
class ScriptedInput;
class World;
} // namespace pulley

class Character;
class LevelManager;
class LiftManager;

namespace skyqueue {

/// How the built-in player plays.
struct PlayerSkill {
    /// Weight inside plus weight flying to the lift, over its capacity, at which the player
    /// moves on or lets go.
    double targetFill = 1.0;
    /// Each visit's target is targetFill plus a uniform draw in [-targetNoise, +targetNoise].
    double targetNoise = 0.0;
    /// Seconds between what the player sees and its finger's move.
    double reactionSeconds = 0.2;
    /// The player lets go early when a flight would land within this many seconds after its
    /// finger's move: the doubt a careful player leaves.
    double safetySeconds = 0.0;
    /// How many lifts the player keeps in view at once (1 to 3), the one it aims at included.
    int watchedLifts = 3;
    /// Seconds it takes to move its eyes to another lift: a glance at one out of view, or the
    /// refocus after its finger moved to another lift.
    double switchSeconds = 0.2;

    /// The player of skill `skill` (0 careless .. 1 skilled); throws std::invalid_argument
    /// outside [0, 1].
    static PlayerSkill FromSkill(double skill);
};

class AutoPlayer {
public:
    /// `world` and `script` (the frontend's scripted input, fed at each frame's start) must
    /// outlive the player.
    AutoPlayer(pulley::World& world, pulley::ScriptedInput& script, PlayerSkill skill,
               std::uint32_t seed);

    /// Looks at the game as the last frame left it and adds the pointer events of its decision
    /// (fed from the next frame on). Call before every frame.
    void BeforeFrame();

    /// Pointer events added so far.
    std::size_t PointerEvents() const { return _pointerEvents; }
    /// Glances at lifts out of view so far.
    std::size_t Glances() const { return _glances; }
    /// Times the finger went down on a lift, and times it slid from one lift to another.
    std::size_t Presses() const { return _presses; }
    std::size_t Slides() const { return _slides; }
    const PlayerSkill& Skill() const { return _skill; }

private:
    enum class Action { None, Press, Slide, Release, TapButton };

    bool TapOpenedEndWindow(double now);
    /// The lifts the launcher's input mode can aim at, left to right.
    static std::vector<int> Reachable(const LevelManager& level);
    /// What each lift shows now (nullopt where the level has none).
    std::array<std::optional<LiftSight>, Attention::kLifts> Look(const LevelManager& level) const;
    /// The emptiest lift the player knows to be open and below its target, of those the
    /// launcher's input mode can aim at.
    std::optional<int> ChooseLift(const LevelManager& level, std::optional<int> excluded) const;
    /// Aims the finger at `lift` (pressing or sliding) and moves the eyes with it.
    void Aim(Action action, const LevelManager& level, int lift, double target, double now);
    bool IsOpen(const LiftManager& lift) const;
    /// Weight inside plus the weight of the flights that land before the finger's next move
    /// takes effect (and `extraSeconds` after it), over the capacity.
    double Fill(const LiftManager& lift, double extraSeconds = 0.0) const;
    /// How long the flight looks from landing: its way to where flights end, at its speed.
    double SecondsToLanding(const Character& character, const LiftManager& lift) const;
    /// Follows the flights to the aimed lift and learns how far from its target they enter.
    void LearnEntryDistance(const LiftManager& lift);
    double DrawTarget();
    pulley::Vector2 PointFor(const LevelManager& level, int liftIndex) const;
    void Schedule(Action action, double at, pulley::Vector2 position);
    void Release(double now);

    pulley::World& _world;
    pulley::ScriptedInput& _script;
    PlayerSkill _skill;
    std::mt19937 _random;

    struct Flight {
        pulley::Ref<Character> character;
        /// Its distance to the lift's target when last seen, metres.
        double lastDistance = 0.0;
        /// How far it went in one frame then, metres.
        double lastStep = 0.0;
    };

    pulley::Ref<LevelManager> _level;
    Attention _attention;
    /// The level's lifts are in the player's view (set once its launcher is ready).
    bool _looked = false;
    std::vector<Flight> _flights;
    /// The player's sense of how far from a lift's target a flight ends (metres), learnt from
    /// what it sees.
    double _entryDistance = 2.0;
    bool _holding = false;
    int _aimedLift = -1;
    double _visitTarget = 1.0;
    pulley::Vector2 _pointer{0.0f};
    /// No new decision before this time: the last one is still under way.
    double _busyUntilSeconds = 0.0;
    std::size_t _pointerEvents = 0;
    std::size_t _glances = 0;
    std::size_t _presses = 0;
    std::size_t _slides = 0;
};

} // namespace skyqueue
