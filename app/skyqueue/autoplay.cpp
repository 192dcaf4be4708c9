#include "app/skyqueue/autoplay.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/rect_transform.h"
#include "game/character.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_ui_manager.h"
#include "template/ui/button_ui.h"
#include "template/ui/lose_window.h"
#include "template/ui/win_window.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace skyqueue {

namespace {

using Talvo::PrototypeTemplate::ButtonUI;
using Talvo::PrototypeTemplate::WindowImpl;
using Talvo::PrototypeTemplate::WindowVisibilityStatus;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

/// Where the finger goes down, as a fraction of the screen height: over the crowd.
constexpr float kPressHeight = 0.25f;
/// How long a button tap is held.
constexpr double kTapSeconds = 0.1;
/// How fast the player's sense of where flights end follows what it sees.
constexpr double kLearningRate = 0.3;
/// Metres per second below which a flight is not about to land.
constexpr float kMinimumSpeed = 0.5f;

} // namespace

PlayerSkill PlayerSkill::FromSkill(double skill) {
    if (!(skill >= 0.0 && skill <= 1.0)) {
        throw std::invalid_argument("the player's skill is between 0 and 1");
    }
    const double carelessness = 1.0 - skill;
    PlayerSkill out;
    // A middling player plays it safe, a little short of the capacity; only a careless one
    // aims past it. Noise grows with carelessness, so lifts break more and more often.
    out.targetFill = 1.0 - 0.49 * carelessness + 0.79 * carelessness * carelessness;
    out.targetNoise = 0.2 * carelessness;
    out.reactionSeconds = 0.15 + 0.1 * carelessness;
    out.safetySeconds = 0.1 * skill;
    // Attention: a skilled player keeps every lift in view and switches quickly; a careless one
    // sees only the lift it fills and is slow to look elsewhere.
    out.watchedLifts = 1 + static_cast<int>(std::lround(2.0 * skill));
    out.switchSeconds = 0.2 + 0.4 * carelessness;
    return out;
}

AutoPlayer::AutoPlayer(pulley::World& world, pulley::ScriptedInput& script, PlayerSkill skill,
                       std::uint32_t seed)
    : _world(world)
    , _script(script)
    , _skill(skill)
    , _random(seed)
    , _attention(skill.watchedLifts, skill.switchSeconds) {}

double AutoPlayer::DrawTarget() {
    std::uniform_real_distribution<double> noise(-_skill.targetNoise, _skill.targetNoise);
    // Without noise the generator is not used at all, so a player of skill 1 draws no random
    // numbers.
    return _skill.targetFill + (_skill.targetNoise > 0.0 ? noise(_random) : 0.0);
}

void AutoPlayer::Schedule(Action action, double at, pulley::Vector2 position) {
    switch (action) {
    case Action::Press:
        _script.At(at).PointerDown(position);
        break;
    case Action::Slide:
        _script.At(at).PointerMove(position);
        break;
    case Action::Release:
        _script.At(at).PointerUp(position);
        break;
    case Action::TapButton:
        _script.At(at).PointerDown(position).At(at + kTapSeconds).PointerUp(position);
        // A tap is two pointer events: this counts one, and the shared line after the switch
        // counts the other.
        ++_pointerEvents;
        break;
    case Action::None:
        return;
    }
    ++_pointerEvents;
    // Remembered so that Release can lift the finger where it was last sent.
    _pointer = position;
}

void AutoPlayer::Release(double now) {
    const double at = now + _skill.reactionSeconds;
    Schedule(Action::Release, at, _pointer);
    // The state changes now although the finger rises only at `at`; the busy time set below keeps
    // BeforeFrame from acting on the difference.
    _holding = false;
    _aimedLift = -1;
    _busyUntilSeconds = at;
}

bool AutoPlayer::IsOpen(const LiftManager& lift) const {
    return lift.LiftAvailable && lift.StateLift == LiftManager::LiftState::Normal &&
           lift.IsOpen() && !lift.HasFallen() && lift.GetGameObject().ActiveInHierarchy();
}

double AutoPlayer::SecondsToLanding(const Character& character, const LiftManager& lift) const {
    const pulley::Rigidbody* body = character.Body();
    const float speed = body != nullptr ? glm::length(body->Velocity()) : 0.0f;
    const float distance =
        glm::length(character.GetTransform().Position() - lift.Target->Position());
    // The flight is taken as straight and at constant speed, ending _entryDistance short of the
    // target. At 6 from the target with an entry distance of 1 and a speed of 10, 0.5 seconds are
    // left. A slow flight or a missing body gives infinity, so it is not counted as landing.
    // lift.Target must be set, which Fill checks first.
    const double left = std::max(0.0, static_cast<double>(distance) - _entryDistance);
    return speed > kMinimumSpeed ? left / speed : std::numeric_limits<double>::infinity();
}

double AutoPlayer::Fill(const LiftManager& lift, double extraSeconds) const {
    // What lands before the finger's move takes effect: at the first frame at or after the
    // reaction delay, whose physics runs before the launcher reads the pointer.
    const double frame = std::max(1e-3, static_cast<double>(_world.GetClock().UnscaledDeltaTime()));
    // Rounds the reaction time up to whole frames: 0.2 s with 0.03 s frames is 6.67, so 7 frames
    // or 0.21 s. The small subtraction stops rounding error from turning an exact 9 frames into
    // 10.
    const double horizon = std::ceil(_skill.reactionSeconds / frame - 1e-6) * frame + extraSeconds;
    double landing = 0.0;
    for (const Character* character : lift.CharactersTargetingLift()) {
        if (lift.Target && SecondsToLanding(*character, lift) <= horizon) {
            landing += character->Weight;
        }
    }
    // A fraction of the capacity that can exceed 1: 60 in the lift and 20 about to land, of 100,
    // give 0.8.
    return (lift.Weight() + landing) / lift.MaxWeight();
}

void AutoPlayer::LearnEntryDistance(const LiftManager& lift) {
    // A flight seen last frame that is inside the lift now entered about where it was seen.
    std::vector<Flight> still;
    for (const Flight& flight : _flights) {
        const Character* character = flight.character.Get();
        if (character == nullptr) {
            continue;
        }
        if (character->IsInLift()) {
            // It entered some time within the frame after it was seen: halfway, on average.
            const double entered = flight.lastDistance - 0.5 * flight.lastStep;
            // Moves the estimate 30% of the way to the new sample. Last seen at 3.0 with a step of
            // 0.4, the character entered at about 2.8, so an estimate of 2.0 becomes 2.24.
            _entryDistance += kLearningRate * (entered - _entryDistance);
        } else if (character->IsFlying() && !character->IsGoingHome()) {
            still.push_back(flight);
        }
    }
    // Landed, vanished and returning characters are gone from the list before the current flights
    // are looked up in it.
    _flights = std::move(still);
    if (!lift.Target) {
        return;
    }
    const double frame = static_cast<double>(_world.GetClock().UnscaledDeltaTime());
    for (Character* character : lift.CharactersTargetingLift()) {
        const double distance =
            glm::length(character->GetTransform().Position() - lift.Target->Position());
        const auto known = std::find_if(_flights.begin(), _flights.end(),
                                        [&](const Flight& f) { return f.character == character; });
        const pulley::Rigidbody* body = character->Body();
        // The distance covered in one frame at the present speed, kept for the halfway guess once
        // the character is inside.
        const double step = body != nullptr ? glm::length(body->Velocity()) * frame : 0.0;
        if (known != _flights.end()) {
            known->lastDistance = distance;
            known->lastStep = step;
        } else {
            _flights.push_back({pulley::Ref<Character>(character), distance, step});
        }
    }
}

pulley::Vector2 AutoPlayer::PointFor(const LevelManager& level, int liftIndex) const {
    const pulley::InputState& input = _world.GetServer<pulley::InputServer>().State();
    const float width = static_cast<float>(input.ScreenWidth());
    const float y = static_cast<float>(input.ScreenHeight()) * kPressHeight;
    float x = width * 0.5f;
    switch (level.Launcher().InputMode) {
    case InputMode::Single:
        break;
    case InputMode::Double: // the centre lift answers to the left half
        x = liftIndex == 2 ? width * 0.75f : width * 0.25f;
        break;
    case InputMode::Triple:
        // The middle of the lift's third of the screen: at a width of 1200, lifts 0, 1 and 2 get
        // 200, 600 and 1000.
        x = width * (static_cast<float>(liftIndex) + 0.5f) / 3.0f;
        break;
    }
    return {x, y};
}

std::vector<int> AutoPlayer::Reachable(const LevelManager& level) {
    switch (level.Launcher().InputMode) {
    case InputMode::Single:
        return {1};
    case InputMode::Double:
        return {1, 2};
    case InputMode::Triple:
        return {0, 1, 2};
    }
    return {};
}

std::array<std::optional<LiftSight>, Attention::kLifts>
AutoPlayer::Look(const LevelManager& level) const {
    std::array<std::optional<LiftSight>, Attention::kLifts> sights;
    const std::vector<LiftManager*> lifts = level.Launcher().Lifts();
    for (std::size_t index = 0; index < sights.size() && index < lifts.size(); ++index) {
        if (const LiftManager* lift = lifts[index]; lift != nullptr && lift->LiftAvailable) {
            sights[index] = LiftSight{IsOpen(*lift), Fill(*lift)};
        }
    }
    return sights;
}

std::optional<int> AutoPlayer::ChooseLift(const LevelManager& level,
                                          std::optional<int> excluded) const {
    std::optional<int> best;
    double bestFill = 0.0;
    for (int index : Reachable(level)) {
        const std::optional<LiftSight> seen = _attention.Seen(index);
        if (excluded == index || !seen || !seen->open) {
            continue;
        }
        if (!best || seen->fill < bestFill) {
            best = index;
            bestFill = seen->fill;
        }
    }
    return best;
}

void AutoPlayer::Aim(Action action, const LevelManager& level, int lift, double target,
                     double now) {
    const double at = now + _skill.reactionSeconds;
    Schedule(action, at, PointFor(level, lift));
    ++(action == Action::Slide ? _slides : _presses);
    const bool refocus = _attention.Focus(lift);
    _holding = true;
    _aimedLift = lift;
    _visitTarget = target;
    // The eyes follow the finger: the new lift is read only once they are on it.
    _busyUntilSeconds = at + (refocus ? _skill.switchSeconds : 0.0);
}

bool AutoPlayer::TapOpenedEndWindow(double now) {
    auto& ui = DemoGraph::DemoUIManager();
    for (WindowImpl* window : std::vector<WindowImpl*>{&ui.GetWinWindow(), &ui.GetLoseWindow()}) {
        // Only a fully opened window is tapped; one in any other state is left for a later frame.
        if (window->VisibilityStatus() != WindowVisibilityStatus::Opened) {
            continue;
        }
        const ButtonUI* button = window->GetGameObject().GetComponentInChildren<ButtonUI>();
        if (button == nullptr) {
            continue;
        }
        const pulley::InputState& input = _world.GetServer<pulley::InputServer>().State();
        const pulley::Vector2 screen(static_cast<float>(input.ScreenWidth()),
                                     static_cast<float>(input.ScreenHeight()));
        const double at = now + _skill.reactionSeconds;
        Schedule(Action::TapButton, at, button->Rect()->ScreenRect(screen).Center());
        // With a reaction time of 0.15 and `now` at 10, the finger goes down at 10.15 and up at
        // 10.25, and nothing else is decided before that.
        _busyUntilSeconds = at + kTapSeconds;
        return true;
    }
    return false;
}

void AutoPlayer::BeforeFrame() {
    if (!DemoGraph::IsInitDone()) {
        return;
    }
    const double now = _world.GetClock().UnscaledTimeAsDouble();
    LevelManager* level = DemoGraph::DemoGameManager().CurrentLevel();
    if (_looked && level != nullptr && level == _level.Get()) {
        _attention.Update(Look(*level), now); // the eyes take in what is in view, busy or not
    }
    if (now < _busyUntilSeconds) {
        return;
    }
    if (level != _level.Get()) {
        _level = level; // a new level: the finger is up since the end window's tap
        _holding = false;
        _aimedLift = -1;
        _looked = false;
    }
    if (_holding && (level == nullptr || level->Ended())) {
        Release(now);
        return;
    }
    if (TapOpenedEndWindow(now)) {
        return;
    }
    if (level == nullptr || level->Ended() || !level->Launcher().IsReadyToPlay()) {
        return;
    }
    const std::vector<int> reachable = Reachable(*level);
    if (!_looked) {
        // The player looks over the scene from the middle out.
        std::vector<int> order = reachable;
        std::stable_partition(order.begin(), order.end(), [](int lift) { return lift == 1; });
        _attention.Reset(order);
        _attention.Update(Look(*level), now);
        _looked = true;
    }
    const CharacterLauncher& launcher = level->Launcher();
    const std::vector<LiftManager*> lifts = launcher.Lifts();

    if (!_holding) {
        if (launcher.CharacterAvailable() == 0) {
            return;
        }
        const std::optional<int> choice = ChooseLift(*level, std::nullopt);
        const double target = DrawTarget();
        if (!choice || _attention.Seen(*choice)->fill >= target) {
            // Nothing it knows of is worth aiming at: look at a lift it has not seen for longest.
            if (const std::optional<int> unseen = _attention.LongestUnseen(reachable)) {
                _busyUntilSeconds = _attention.Glance(*unseen, now);
                ++_glances;
            }
            return;
        }
        Aim(Action::Press, *level, *choice, target, now);
        return;
    }

    const LiftManager& aimed = *lifts[_aimedLift];
    LearnEntryDistance(aimed);
    const bool open = IsOpen(aimed);
    if (open && launcher.CharacterAvailable() == 0 && aimed.TargetingWeight() > 0.0f &&
        (aimed.Weight() + aimed.TargetingWeight()) / aimed.MaxWeight() <= _visitTarget) {
        // Nobody left to send and room for everyone in flight: let them all land.
        return;
    }
    if (open && launcher.CharacterAvailable() == 0 && aimed.TargetingWeight() <= 0.0f) {
        Release(now); // everyone has landed: the doors close on them
        return;
    }
    // Full enough by the time the finger acts, or the next flight would land too close to it:
    // let go now.
    const bool fullEnough = Fill(aimed) >= _visitTarget;
    const bool tooClose = Fill(aimed, _skill.safetySeconds) > _visitTarget + 1e-3;
    if (open && !fullEnough && !tooClose) {
        return;
    }
    // Slide on to a lift it knows to be open and emptier than its next target; else let go
    // (and look around once the finger is up).
    const std::optional<int> next = ChooseLift(*level, _aimedLift);
    const double target = DrawTarget();
    if (next && _attention.Seen(*next)->fill < target) {
        Aim(Action::Slide, *level, *next, target, now);
        return;
    }
    Release(now);
}

} // namespace skyqueue
