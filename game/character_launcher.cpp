/*
 * Turns a held pointer into a stream of characters leaving a crowd for one of up to three lifts.
 * Spawn stores the lifts and the level, and SpawnCR fills two lists: _characters, the pool
 * launches draw from, and _crowd, which InFlightCount compares with the pool to find who is away.
 * Update ignores input until SpawnCR sets _readyToPlay. A held frame then picks a side, calls back
 * the old lift's characters if the side changed, aims, launches and moves the arrow. _targetLift
 * carries the aim between these steps, so Unlaunch must run before CheckTargetLift replaces it.
 */
#include "game/character_launcher.h"

#include "engine/core/component_registry.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/ui/image.h"
#include "game/character.h"
#include "game/game_sounds.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_graph.h"
#include "template/input/input_wrapper.h"
#include "template/progress/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

using Talvo::PrototypeTemplate::InputWrapper;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

namespace {

/// Seconds of the arrow's fades (unscaled).
constexpr float kArrowFadeSeconds = 0.2f;
/// How far the arrow moves toward its aim per held frame.
constexpr float kArrowFollow = 0.2f;

[[noreturn]] void ThrowBadInputMode() {
    throw std::out_of_range("InputMode is out of range");
}

} // namespace

// On a screen 1200 pixels wide, Triple gives Left below 400, Center from 400 up to but not
// including 800, and Right from 800 on. In Double, x = 600 is already Right. An x outside the
// screen falls to the nearest outer side, as nothing is clamped.
CharacterLauncher::SideToLaunch CharacterLauncher::SideForPointer(::InputMode mode, float xPixels,
                                                                  float screenWidthPixels) {
    switch (mode) {
    case ::InputMode::Single:
        return SideToLaunch::Center;
    case ::InputMode::Double:
        return xPixels < screenWidthPixels * 0.5f ? SideToLaunch::Left : SideToLaunch::Right;
    case ::InputMode::Triple:
        if (xPixels < screenWidthPixels / 3.0f) {
            return SideToLaunch::Left;
        }
        return xPixels < screenWidthPixels * 2.0f / 3.0f ? SideToLaunch::Center
                                                         : SideToLaunch::Right;
    }
    // Reached just for a mode outside the three enumerators, because each case above returns.
    // ThrowBadInputMode is noreturn, so the function needs no value here.
    ThrowBadInputMode();
}

void CharacterLauncher::Describe(pulley::FieldTable<CharacterLauncher>& fields) {
    fields.Field("Character", &CharacterLauncher::Character)
        .Field("DirectionArrow", &CharacterLauncher::DirectionArrow)
        .Field("_launchPerSecond", &CharacterLauncher::_launchPerSecond)
        .Field("NumberToSpawnPerFrame", &CharacterLauncher::NumberToSpawnPerFrame)
        .Field("DiameterSpawn", &CharacterLauncher::DiameterSpawn)
        .Field("DistanceSpawn", &CharacterLauncher::DistanceSpawn)
        .Field("DistanceStartSpawn", &CharacterLauncher::DistanceStartSpawn)
        .Field("InputMode", &CharacterLauncher::InputMode)
        .Field("_barrierTransform", &CharacterLauncher::_barrierTransform);
}

void CharacterLauncher::Awake() {
    // Hidden from the frame the level is created in, not only from its first update.
    if (pulley::Image* arrow = DirectionArrow.Get()) {
        arrow->SetRendererAlpha(0.0f);
    }
}

void CharacterLauncher::Start() {
    // Written as a negated comparison so that NaN is rejected along with zero and negative rates;
    // LaunchCharacter divides by this value.
    if (!(_launchPerSecond > 0.0f)) {
        throw std::invalid_argument("CharacterLauncher on '" + GetGameObject().Name() +
                                    "': _launchPerSecond must be above 0");
    }
    // SpawnCR uses this as the divisor of a remainder, so zero must not get through.
    if (NumberToSpawnPerFrame < 1) {
        throw std::invalid_argument("CharacterLauncher on '" + GetGameObject().Name() +
                                    "': NumberToSpawnPerFrame must be at least 1");
    }
    // Without a barrier the limit stays at its default of 0. It is copied into a character at
    // spawn time, so later changes to the barrier do not reach those already spawned.
    if (const pulley::Transform* barrier = _barrierTransform.Get()) {
        _limitToReachHome = barrier->Position().z - 1.0f;
    }
    _characters.clear();
    // The arrow shows only while the screen is held; it fades in on the press.
    if (pulley::Image* arrow = DirectionArrow.Get()) {
        arrow->SetRendererAlpha(0.0f);
    }
}

// --- Crowd ---------------------------------------------------------------------------------------

void CharacterLauncher::Spawn(int count, const std::vector<LiftManager*>& lifts,
                              LevelManager& level) {
    // Positions matter: CheckTargetLift looks lifts up by index 0, 1 and 2, so the caller's order
    // must be kept, null entries included.
    _lifts.clear();
    for (LiftManager* lift : lifts) {
        _lifts.emplace_back(lift);
    }
    _lm = level;
    StartRoutine(SpawnCR(count));
}

// Spawns the crowd over several frames, then hands over to the level. The order at the end
// matters: the pool is sorted and input is open before StartLevel runs. A count of 0 skips the
// loop, and with it the division by count, but still starts the level.
pulley::Routine CharacterLauncher::SpawnCR(int count) {
    DemoGraph::DemoCameraManager().CrowdZoom(true);
    _readyToPlay = false;
    // Start clears the pool and works out _limitToReachHome, so the first character must not be
    // created in the same step as the Spawn call.
    co_await pulley::NextFrame();
    for (int i = 0; i < count; ++i) {
        const pulley::Vector2 p = GetRandom().InsideUnitCircle();
        SpawnCharacter(p * DiameterSpawn, "Char" + std::to_string(i),
                       static_cast<float>(i) / static_cast<float>(count));
        // The pause comes after indices that are multiples of the batch size. With 3 per frame,
        // the first batch is character 0 alone, then 1 to 3, then 4 to 6.
        if (i % NumberToSpawnPerFrame == 0) {
            co_await pulley::NextFrame();
        }
    }
    DemoGraph::DemoCameraManager().CrowdZoom(false);
    _readyToPlay = true;
    SortListByPosition();
    if (LevelManager* level = _lm.Get()) {
        level->StartLevel();
    }
}

// Places one character relative to the launcher; index is its fraction of the crowd, from 0 up to
// just under 1. With the default distances, character 5 of 10 has index 0.5 and sits 2 x 0.5 + 2 =
// 3 units back in z, plus its random offset. DiameterSpawn multiplies a point of the unit circle,
// so a value of 2 scatters up to 2 units either way.
void CharacterLauncher::SpawnCharacter(pulley::Vector2 position, const std::string& name,
                                       float index) {
    ::Character& character = pulley::Instantiate(GetWorld(), Character, &GetTransform());
    pulley::GameObject& object = character.GetGameObject();
    object.SetName(name);
    pulley::Transform& transform = object.GetTransform();
    transform.SetLocalPosition(
        transform.LocalPosition() +
        pulley::Vector3(position.x, 0.0f, position.y - DistanceSpawn * index - DistanceStartSpawn));
    character.Target = nullptr;
    character.HomeTarget = GetTransform();
    character.Launcher = *this;
    character.SetColors(index);
    character.LimitToReachHome = _limitToReachHome;
    // Both lists get the character, but RemoveCharacter touches just the pool. That difference is
    // what InFlightCount measures.
    _characters.emplace_back(character);
    _crowd.emplace_back(character);
}

// Orders the pool by falling world z, so the front of the crowd comes first. References to
// characters that no longer exist are dropped beforehand, because the comparison dereferences both
// sides.
void CharacterLauncher::SortListByPosition() {
    std::vector<pulley::Ref<::Character>> alive;
    alive.reserve(_characters.size());
    for (const auto& character : _characters) {
        if (character) {
            alive.push_back(character);
        }
    }
    std::sort(alive.begin(), alive.end(), [](const auto& a, const auto& b) {
        return a->GetTransform().Position().z > b->GetTransform().Position().z;
    });
    _characters = std::move(alive);
}

void CharacterLauncher::ReAddCharacter(::Character& character) {
    // A second entry would count twice in CharacterAvailable and could put the same character into
    // one launch window twice. A new entry goes to the end, whatever its z, and stays there until
    // the next sort.
    const bool present = std::any_of(_characters.begin(), _characters.end(),
                                     [&](const auto& entry) { return entry.Get() == &character; });
    if (!present) {
        _characters.emplace_back(character);
    }
}

void CharacterLauncher::RemoveCharacter(::Character& character) {
    std::erase_if(_characters, [&](const auto& entry) { return entry.Get() == &character; });
}

// --- Input -------------------------------------------------------------------------------------

void CharacterLauncher::CheckInputMode() const {
    if (InputMode != ::InputMode::Single && InputMode != ::InputMode::Double &&
        InputMode != ::InputMode::Triple) {
        ThrowBadInputMode();
    }
}

// While _readyToPlay is false the whole frame is skipped, releases included, so after StopPlay the
// arrow and the flying characters are no longer handled from here.
void CharacterLauncher::Update() {
    if (!_readyToPlay) {
        return;
    }
    const pulley::World& world = GetWorld();
    if (InputWrapper::Touching(world)) {
        if (InputWrapper::TouchStart(world)) {
            if (!_gameStarted) {
                _gameStarted = true;
                DemoGraph::DemoFlowManager().StartLevel();
            }
            // Characters that came back were appended at the end of the pool, so a new press
            // restores the front-first order before the launch window is taken.
            SortListByPosition();
            if (pulley::Image* arrow = DirectionArrow.Get()) {
                arrow->CrossFadeAlpha(1.0f, kArrowFadeSeconds, true);
            }
        }
        _mousePosition = InputWrapper::Position(world);
        const float width =
            static_cast<float>(world.GetServer<pulley::InputServer>().State().ScreenWidth());
        const SideToLaunch side = SideForPointer(InputMode, _mousePosition.x, width);
        // _targetLift still holds the previous lift here, which is the one whose characters must
        // turn back. On the first press it is empty, so Unlaunch does nothing even if the side
        // differs from the initial Left.
        if (side != _currentSide) {
            Unlaunch(side);
            _currentSide = side;
        }
        CheckTargetLift(side);
        LaunchCharacter(side);
        MoveArrow();
    }
    // Tested outside the held branch, so a release is handled even when the pointer no longer
    // counts as touching in that frame.
    if (InputWrapper::TouchEnd(world)) {
        if (pulley::Image* arrow = DirectionArrow.Get()) {
            arrow->CrossFadeAlpha(0.0f, kArrowFadeSeconds, true);
        }
        CheckInputMode();
        Unlaunch(_currentSide);
    }
}

// Sets the lift and the arrow angle for a side. Double uses records 1 and 2, not 0 and 1, which
// matches the sides LevelManager::ChooseInputMode gives those lifts.
void CharacterLauncher::CheckTargetLift(SideToLaunch side) {
    // An index past the end gives an empty reference, which the users of _targetLift test for.
    auto lift = [this](std::size_t index) -> pulley::Ref<LiftManager> {
        return index < _lifts.size() ? _lifts[index] : pulley::Ref<LiftManager>();
    };
    switch (InputMode) {
    case ::InputMode::Single:
        _targetLift = lift(1);
        _targetArrowRotation = 0.0f;
        _targetArrowPosition = 0.0f;
        return;
    case ::InputMode::Double:
        if (side == SideToLaunch::Left) {
            _targetLift = lift(1);
            _targetArrowRotation = 45.0f;
            _targetArrowPosition = 100.0f;
        } else if (side == SideToLaunch::Right) {
            _targetLift = lift(2);
            _targetArrowRotation = -45.0f;
            _targetArrowPosition = -100.0f;
        }
        return;
    case ::InputMode::Triple:
        if (side == SideToLaunch::Left) {
            _targetLift = lift(0);
            _targetArrowRotation = 45.0f;
            _targetArrowPosition = 100.0f;
        } else if (side == SideToLaunch::Center) {
            _targetLift = lift(1);
            _targetArrowRotation = 0.0f;
            _targetArrowPosition = 0.0f;
        } else {
            _targetLift = lift(2);
            _targetArrowRotation = -45.0f;
            _targetArrowPosition = -100.0f;
        }
        return;
    }
    ThrowBadInputMode();
}

// Called on held frames only, so the accumulator stands still between presses. At the default rate
// of 6 the period is about 0.167 s: an accumulator of 0.1 launches nobody, 0.2 launches one and
// 0.4 launches two.
void CharacterLauncher::LaunchCharacter(SideToLaunch side) {
    _currentElapsedTimeSinceLastLaunch += GetClock().DeltaTime();
    const float period = 1.0f / _launchPerSecond;
    if (_currentElapsedTimeSinceLastLaunch < period) {
        return;
    }
    const int n =
        std::clamp(static_cast<int>(std::floor(_currentElapsedTimeSinceLastLaunch / period)), 0,
                   kLaunchWindow);
    _currentElapsedTimeSinceLastLaunch -=
        _currentElapsedTimeSinceLastLaunch * static_cast<float>(n);

    // Takes the first live characters in pool order and only then sorts them by x, so the side
    // decides among the front of the crowd rather than its whole width.
    std::vector<::Character*> window;
    for (const auto& entry : _characters) {
        if (static_cast<int>(window.size()) == kLaunchWindow) {
            break;
        }
        if (::Character* character = entry.Get()) {
            window.push_back(character);
        }
    }
    std::sort(window.begin(), window.end(), [](const ::Character* a, const ::Character* b) {
        return a->GetTransform().Position().x < b->GetTransform().Position().x;
    });

    LiftManager* target = _targetLift.Get();
    const int launchedBefore = launched;
    for (int launch = 0; launch < n && !_characters.empty() && !window.empty(); ++launch) {
        std::size_t pick = 0;
        switch (side) {
        case SideToLaunch::Left:
            pick = 0;
            break;
        case SideToLaunch::Center:
            // With 10 in the window this picks index 5; once that one is erased, 9 remain and the
            // next pick is index 4.
            pick = window.size() / 2;
            break;
        case SideToLaunch::Right:
            pick = window.size() - 1;
            break;
        default:
            throw std::out_of_range("side is out of range");
        }
        ::Character* character = window[pick];
        window.erase(window.begin() + static_cast<std::ptrdiff_t>(pick));
        RemoveCharacter(*character);
        if (target == nullptr) {
            continue; // a level without that lift: the character simply stays out of the pool
        }
        // The lift's own Side is passed on, not the pointer's side, so the flight follows what the
        // level assigned to that lift.
        character->Launch(target->Side, InputMode);
        character->Target = target->Target;
        target->SetCharacterTarget(*character);
        ++launched;
    }
    // One whoosh a frame, however many left in it: a slow frame must not stack them up.
    if (launched > launchedBefore) {
        DemoGraph::SoundManager().PlaySound(
            GameSounds::Launch,
            GameSounds::OnSide(target->Side, GameSounds::LaunchPitch(launched)));
    }
}

// The side argument is ignored: the lift called back is the one in _targetLift, so call this
// before aiming elsewhere.
void CharacterLauncher::Unlaunch(SideToLaunch) {
    if (LiftManager* lift = _targetLift.Get()) {
        lift->UnlaunchTargetedCharacters(true);
    }
}

// Closes a fifth of the remaining gap per call: from 0 toward 45 degrees the arrow turns to 9,
// then 16.2. The step is per frame, not per second, and stops when the hold ends. Without a target
// lift the arrow still turns but does not slide.
void CharacterLauncher::MoveArrow() {
    pulley::Image* arrow = DirectionArrow.Get();
    if (arrow == nullptr) {
        return;
    }
    pulley::Transform& transform = arrow->GetTransform();
    const pulley::Vector3 euler = transform.LocalEulerAngles();
    transform.SetLocalEulerAngles(
        {euler.x, euler.y, pulley::LerpAngle(euler.z, _targetArrowRotation, kArrowFollow)});
    if (const LiftManager* lift = _targetLift.Get()) {
        const pulley::Vector3 position = transform.Position();
        const float liftX = lift->GetTransform().Position().x;
        transform.SetPosition(
            {pulley::Lerp(position.x, liftX, kArrowFollow), position.y, position.z});
    }
}

// --- Queries -----------------------------------------------------------------------------------

LiftManager* CharacterLauncher::TargetLift() const {
    return _targetLift.Get();
}

// Subtracts the pool from the crowd by pointer. Dead pool references enter the set as null, which
// does no harm because null crowd entries are skipped first.
int CharacterLauncher::InFlightCount() const {
    std::unordered_set<const ::Character*> pooled;
    for (const auto& entry : _characters) {
        pooled.insert(entry.Get());
    }
    int count = 0;
    for (const auto& entry : _crowd) {
        const ::Character* character = entry.Get();
        if (character == nullptr || character->IsInLift() ||
            character->GetGameObject().IsRemovalQueued() || pooled.contains(character)) {
            continue;
        }
        ++count;
    }
    return count;
}

// Leaves out dead references, so the result can be shorter than CharacterAvailable, which counts
// raw entries.
std::vector<::Character*> CharacterLauncher::Pool() const {
    std::vector<::Character*> pool;
    for (const auto& entry : _characters) {
        if (::Character* character = entry.Get()) {
            pool.push_back(character);
        }
    }
    return pool;
}

// Keeps null entries, so a position still tells which lift is meant.
std::vector<LiftManager*> CharacterLauncher::Lifts() const {
    std::vector<LiftManager*> lifts;
    for (const auto& lift : _lifts) {
        lifts.push_back(lift.Get());
    }
    return lifts;
}
