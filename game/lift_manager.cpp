/*
 * Carries one lift from set-up through its bring-in and loading to the start of its door countdown
 * or its fall. Weight changes end in SetLoadCharge, which repaints the lift and decides whether to
 * start the countdown or the fall. _actionRoutine holds whichever of the two is current, and its
 * running state keeps a second countdown from starting beside the first. Once _fallingDown is set,
 * pending bring-in routines give up at their next check. Characters move from the targeting list
 * to the inside list when they enter, and only then does their weight count.
 */
#include "game/lift_manager.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/character.h"
#include "game/character_launcher.h"
#include "game/game_sounds.h"
#include "game/level_manager.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_graph.h"
#include "template/progress/haptic_manager.h"
#include "template/progress/sound_manager.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

using Talvo::PrototypeTemplate::HapticKind;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

namespace {

/// The default float formatting of the debug log: -1 is "-1", 0.5 is "0.5".
std::string FormatFloat(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Removes every entry for the item, duplicates included. An entry whose object is gone yields null
// and so never matches.
template <class T>
void EraseAll(std::vector<pulley::Ref<T>>& list, const T& item) {
    std::erase_if(list, [&item](const pulley::Ref<T>& entry) { return entry.Get() == &item; });
}

template <class T>
bool Holds(const std::vector<pulley::Ref<T>>& list, const T& item) {
    return std::any_of(list.begin(), list.end(),
                       [&item](const pulley::Ref<T>& entry) { return entry.Get() == &item; });
}

} // namespace

std::string LiftManager::CurrencyLabelText(int count) {
    return "+" + std::to_string(count) + " <sprite=\"SpriteDiamond\" index=0 color=#55FF55FF>";
}

// The limits are strict, so exactly 0.95 gives 1 and not 0, and 0.2 or less gives no label. A load
// of 7 out of 12 is about 0.58 and gives 4.
std::optional<int> LiftManager::CompletionLabelIndex(float loadRatio) {
    if (loadRatio > 0.95f) {
        return 0;
    }
    if (loadRatio > 0.9f) {
        return 1;
    }
    if (loadRatio > 0.8f) {
        return 2;
    }
    if (loadRatio > 0.6f) {
        return 3;
    }
    if (loadRatio > 0.2f) {
        return 4;
    }
    return std::nullopt;
}

void LiftManager::Describe(pulley::FieldTable<LiftManager>& fields) {
    fields.Field("_idleMode", &LiftManager::_idleMode)
        .Field("_animator", &LiftManager::_animator)
        .Field("_textCurrency", &LiftManager::_textCurrency)
        .Field("_canvas", &LiftManager::_canvas)
        .Field("_chanceGlass", &LiftManager::_chanceGlass)
        .Field("_glassMaterial", &LiftManager::_glassMaterial)
        .Field("_doorOpen", &LiftManager::_doorOpen)
        .Field("_updateDoorsOffline", &LiftManager::_updateDoorsOffline)
        .Field("_timerDoor", &LiftManager::_timerDoor)
        .Field("_timerDoorStart", &LiftManager::_timerDoorStart)
        .Field("_startTimerOnArrival", &LiftManager::_startTimerOnArrival)
        .Field("_resetTimerOnCharacterAdd", &LiftManager::_resetTimerOnCharacterAdd)
        .Field("Attachements", &LiftManager::Attachements)
        .Field("TextsCompletion", &LiftManager::TextsCompletion)
        .Field("_textSizeCurve", &LiftManager::_textSizeCurve)
        .Field("_textRotationCurve", &LiftManager::_textRotationCurve)
        .Field("_crashEffect", &LiftManager::_crashEffect)
        .Field("_doorLeft", &LiftManager::_doorLeft)
        .Field("_doorRight", &LiftManager::_doorRight)
        .Field("_liftMaxHeight", &LiftManager::_liftMaxHeight)
        .Field("_updateLiftHeightOffline", &LiftManager::_updateLiftHeightOffline)
        .Field("_liftHeightCurve", &LiftManager::_liftHeightCurve)
        .Field("_liftWeightHeightCurve", &LiftManager::_liftWeightHeightCurve)
        .Field("_effectCurve", &LiftManager::_effectCurve)
        .Field("_liftMainLocator", &LiftManager::_liftMainLocator)
        .Field("_liftBalancingWeightsLocator", &LiftManager::_liftBalancingWeightsLocator)
        .Field("_elevatorMesh", &LiftManager::_elevatorMesh)
        .Field("_ropeMesh", &LiftManager::_ropeMesh)
        .Field("_bonusMeshes", &LiftManager::_bonusMeshes)
        .Field("Target", &LiftManager::Target)
        .Field("Side", &LiftManager::Side)
        .Field("_smokeSystems", &LiftManager::_smokeSystems)
        .Field("TopGlass", &LiftManager::TopGlass)
        .Field("TopGlassSplit", &LiftManager::TopGlassSplit)
        .Field("TopGlassSplitShards", &LiftManager::TopGlassSplitShards)
        .Field("_maxWeight", &LiftManager::_maxWeight)
        .Field("_liftColor", &LiftManager::_liftColor)
        .Field("_liftNoiseCurve", &LiftManager::_liftNoiseCurve)
        .Field("_noiseLocator", &LiftManager::_noiseLocator)
        .Field("_liftClosedCollider", &LiftManager::_liftClosedCollider)
        .Field("DebugLines", &LiftManager::DebugLines)
        .Field("_lineColor", &LiftManager::_lineColor)
        .Field("_lineCurve", &LiftManager::_lineCurve)
        .Field("_lineNoiseCurve", &LiftManager::_lineNoiseCurve)
        .Field("_renderers", &LiftManager::_renderers);
}

// --- Set-up ----------------------------------------------------------------------------------

void LiftManager::Awake() {
    // Comes before the idle test so that idle lifts hide their labels too.
    HideLabels();
    if (_idleMode) {
        return;
    }
    UpdateLiftHeight();
    // The rope runs up in view from the pit; the cabin is hidden there, so its look can wait.
    _blockRope.SetColor("_Color", _liftColor.Evaluate(_effectCurve.Evaluate(0.0f)));
    if (pulley::MeshRenderer* rope = _ropeMesh.Get()) {
        rope->SetPropertyBlock(_blockRope);
    }
}

void LiftManager::Start() {
    EnsureCreated();
}

void LiftManager::HideLabels() {
    if (pulley::Label* label = _textCurrency.Get()) {
        label->SetRendererAlpha(0.0f);
    }
    for (const auto& image : TextsCompletion) {
        if (pulley::Image* text = image.Get()) {
            text->SetRendererAlpha(0.0f);
        }
    }
}

// Called from both Start and Setup, because either may come first; _created makes the later call
// do nothing. An idle lift stops after its currency label, so its weight, glass and label fields
// are not checked.
void LiftManager::EnsureCreated() {
    if (_created) {
        return;
    }
    _created = true;
    if (pulley::Label* label = _textCurrency.Get()) {
        label->SetRendererAlpha(0.0f);
    }
    if (_idleMode) {
        return;
    }
    const std::string& name = GetGameObject().Name();
    // Written as a negated comparison so that a NaN is refused as well. The load ratio divides by
    // this value.
    if (!(_maxWeight > 0.0f)) {
        throw std::invalid_argument("LiftManager on '" + name + "': _maxWeight must be above 0");
    }
    if (!(_chanceGlass >= 0.0f && _chanceGlass <= 1.0f)) {
        throw std::invalid_argument("LiftManager on '" + name +
                                    "': _chanceGlass must be in [0, 1]");
    }
    // Glass goes on renderers 1 and 2, so three are needed; renderer 0 keeps showing the load
    // colour.
    if (_chanceGlass > 0.0f && _renderers.size() < 3) {
        throw std::invalid_argument("LiftManager on '" + name +
                                    "': glass doors need three cabin renderers in _renderers");
    }
    if (TextsCompletion.size() != 5) {
        throw std::invalid_argument("LiftManager on '" + name +
                                    "': TextsCompletion must hold five images");
    }

    // Fixes the bonus bodies to the cabin before the height changes, so that they travel with it.
    EnableBonusObjects(false);
    SetPosition(-1.0f);
    UpdateLiftHeight();
    StateLift = LiftState::Normal;

    if (GetRandom().Value() < _chanceGlass) {
        _hasGlassDoors = true;
        for (std::size_t i = 1; i <= 2; ++i) {
            if (pulley::Renderer* renderer = _renderers[i].Get()) {
                renderer->SetSharedMaterial(_glassMaterial);
            }
        }
    }

    for (const auto& door : {_doorLeft, _doorRight}) {
        if (pulley::Transform* transform = door.Get()) {
            transform->GetGameObject().SetActive(true);
        }
    }
    // Only x changes: the canvas is centred on world x = 0 whichever side the lift stands on.
    if (pulley::Transform* canvas = _canvas.Get()) {
        const pulley::Vector3 position = canvas->Position();
        canvas->SetPosition({0.0f, position.y, position.z});
    }

    _block.Clear();
    _blockRope.Clear();
    _charactersTargetingLift.clear();
    _weight = 0.0f;
    // Follows the clearing of the weight so that ratio and weight agree. SetLoadCharge repaints
    // only if the stored ratio was not already 0.
    SetLoadCharge(0.0f / _maxWeight);
    for (const auto& image : TextsCompletion) {
        if (pulley::Image* text = image.Get()) {
            text->SetRendererAlpha(0.0f);
        }
    }
}

void LiftManager::Setup(LiftData& data, LevelManager& manager, bool useLiftConfig) {
    // The lift's own Start may not have run yet, and its reset of state and load must come before
    // the bring-in routines below, not after them.
    EnsureCreated();
    _data = data;
    _levelManager = manager;
    LiftAvailable = data.Enabled;
    if (useLiftConfig) {
        if (data.StartDelay) {
            WaitAndStartDelay(data.DelayStart);
        }
        if (data.StartCount) {
            WaitAndStartCount(data.CountStart);
        }
    } else {
        // Cleared in the caller's record and in the lift's own, so both agree that the lift does
        // not come back in steps mode.
        data.ComeBackAfterFill = false;
        _data.ComeBackAfterFill = false;
    }
    // An enabled lift starts closed. A disabled one has its barrier off, which IsOpen reads as
    // open, so callers should test LiftAvailable as well, as the load label does.
    SetClosedBarrier(data.Enabled);
}

void LiftManager::SetPosition(float position) {
    pulley::Log::Debug("Set to : " + FormatFloat(position));
    _liftHeight = position;
}

// Enabled, the bonus bodies hang under the lift's root and are moved by physics; disabled, they
// are kinematic under the cabin and are carried along by it. The lift needs the second form
// whenever the cabin travels.
void LiftManager::EnableBonusObjects(bool enable) {
    for (const auto& bonus : _bonusMeshes) {
        pulley::Rigidbody* body = bonus.Get();
        if (body == nullptr) {
            continue;
        }
        if (enable) {
            body->GetTransform().SetParent(&GetTransform(), true);
            body->SetKinematic(false);
        } else {
            if (pulley::Transform* cabin = _liftMainLocator.Get()) {
                body->GetTransform().SetParent(cabin, true);
            }
            body->SetKinematic(true);
        }
    }
}

void LiftManager::SetClosedBarrier(bool on) {
    if (pulley::GameObject* barrier = _liftClosedCollider.Get()) {
        barrier->SetActive(on);
    }
}

// Open means that the barrier object is switched off. A lift without a barrier counts as closed.
bool LiftManager::IsOpen() const {
    const pulley::GameObject* barrier = _liftClosedCollider.Get();
    return barrier != nullptr && !barrier->ActiveSelf();
}

void LiftManager::FireTrigger(std::string_view trigger) {
    if (pulley::Animator* animator = _animator.Get()) {
        animator->SetTrigger(trigger);
    }
}

void LiftManager::Haptic(HapticKind kind) const {
    DemoGraph::HapticManager().Haptic(kind);
}

void LiftManager::PlaySound(std::string_view sound) const {
    DemoGraph::SoundManager().PlaySound(sound, GameSounds::OnSide(Side));
}

// --- Load ------------------------------------------------------------------------------------

void LiftManager::SetWeight(float weight) {
    // Replaces the whole weight, so a caller that wants to add must pass the sum, as the bring-in
    // does with its bonus passengers.
    _weight = weight;
    SetLoadCharge(weight / _maxWeight);
}

float LiftManager::ModifiedLoadCharge() const {
    return _effectCurve.Evaluate(_loadCharge);
}

void LiftManager::SetLoadCharge(float loadCharge) {
    // An unchanged ratio must not repaint, shake the camera or start a routine again.
    if (loadCharge == _loadCharge) {
        return;
    }
    const float previous = _loadCharge;
    _loadCharge = loadCharge;
    // The curve shapes only the look. The overload test further down uses the raw ratio, so
    // retuning the curve cannot change when a lift breaks.
    const float m = ModifiedLoadCharge();

    const pulley::Color color = _liftColor.Evaluate(m);
    _block.SetColor("_BaseColor", color);
    // The camera noise grows with the load: from 0.2 and 0.5 at a shaped load of 0 to 0.3 and 1.0
    // at a shaped load of 1.
    DemoGraph::DemoCameraManager().SetCameraNoise(m * 0.1f + 0.2f, m * 0.5f + 0.5f);
    for (std::size_t i = 0; i < _renderers.size(); ++i) {
        if (_hasGlassDoors && i > 0) {
            break; // the glass doors keep their own look
        }
        if (pulley::Renderer* renderer = _renderers[i].Get()) {
            renderer->SetPropertyBlock(_block);
        }
    }
    _blockRope.SetColor("_Color", color);
    if (pulley::MeshRenderer* rope = _ropeMesh.Get()) {
        rope->SetPropertyBlock(_blockRope);
    }
    if (pulley::SkinnedMeshRenderer* mesh = _elevatorMesh.Get();
        mesh != nullptr && mesh->BlendShapeCount() > 0) {
        mesh->SetBlendShapeWeight(0, m * 100.0f);
    }

    // Outside Normal the look still follows the load, but no countdown or fall may start.
    if (StateLift != LiftState::Normal) {
        return;
    }
    // A load of exactly the capacity holds: with a capacity of 10, a weight of 10 gives 1.0 and
    // stays up, while 11 gives 1.1 and falls.
    if (!_fallingDown && _loadCharge > 1.0f) {
        StartRoutine(BreakGlass());
        pulley::Log::Debug("Fall down");
        _fallingDown = true;
        // A countdown under way has to be stopped first, or it would go on to close a lift that is
        // falling, with its handle lost to the next assignment.
        if (_actionRoutine.IsRunning()) {
            StopRoutine(_actionRoutine);
        }
        _actionRoutine = StartRoutine(FallDown());
        _reverseWeights = true;
    } else if (!_actionRoutine.IsRunning() && previous != 0.0f && _loadCharge > 0.0f &&
               !_fallingDown) {
        // Needs a load before and after the change, so the first character in an empty lift starts
        // nothing and the second one does. With bonus passengers aboard, the first character
        // already starts it.
        pulley::Log::Debug("Wait and close");
        StartClosingRoutine();
    }
}

void LiftManager::StartClosingRoutine() {
    // The handle must be kept in _actionRoutine: the guards against a second countdown test it,
    // and an overload stops the countdown through it.
    _actionRoutine = StartRoutine(WaitAndCloseDoors());
}

// --- Characters ------------------------------------------------------------------------------

float LiftManager::AddCharacter(Character& character) {
    // The lists are updated before the load, so a routine started by SetLoadCharge finds this
    // character inside and no longer in flight.
    _charactersInLift.emplace_back(character);
    EraseAll(_charactersTargetingLift, character);
    _weight += character.Weight;
    SetLoadCharge(_weight / _maxWeight);
    // Set after the load change, so each entry gives the countdown its full time again, including
    // an entry that has just started it.
    if (_resetTimerOnCharacterAdd) {
        doorTimer = _timerDoor;
    }
    // Full: one more of the same weight breaks the glass.
    if (StateLift == LiftState::Normal && !_fallingDown && _weight <= _maxWeight &&
        _weight + character.Weight > _maxWeight) {
        // With a capacity of 10 and characters of weight 3, this sounds at 9, because 12 would be
        // too much, but not at 6.
        PlaySound(GameSounds::Warning);
    }
    // The raw ratio; a value above 1 tells the caller that this entry overloaded the lift.
    return _loadCharge;
}

void LiftManager::SetCharacterTarget(Character& character) {
    // Being in flight adds nothing to the load; AddCharacter moves the weight over on entry.
    _charactersTargetingLift.emplace_back(character);
}

void LiftManager::RemoveCharacterTarget(Character& character, bool alsoClearTargeting) {
    // Only the lists change here; the weight and the look stay as they are.
    if (Holds(_charactersInLift, character)) {
        EraseAll(_charactersInLift, character);
    }
    if (alsoClearTargeting && Holds(_charactersTargetingLift, character)) {
        EraseAll(_charactersTargetingLift, character);
    }
}

void LiftManager::UnlaunchTargetedCharacters(bool readd) {
    const LevelManager* level = _levelManager.Get();
    const bool nothingToLaunch = level != nullptr && level->Launcher().CharacterAvailable() == 0;
    // The timer is cut once for a lift loaded above a tenth, and on every call when the launcher
    // has nobody left. Without a level, the launcher counts as not empty.
    if ((!_unlaunchCalled && _loadCharge > 0.1f) || nothingToLaunch) {
        _unlaunchCalled = true;
        doorTimer = 0.0f;
    }
    if (_charactersTargetingLift.empty()) {
        return;
    }
    // The loop runs over a copy, so a character that takes itself off the member list on its way
    // home cannot invalidate the iteration. Entries whose object is gone are dropped on the way.
    std::vector<pulley::Ref<Character>> flying;
    for (const auto& character : _charactersTargetingLift) {
        if (character) {
            flying.push_back(character);
        }
    }
    _charactersTargetingLift = flying;
    for (const auto& character : flying) {
        // Looked up again because sending one character home may have removed another.
        if (Character* c = character.Get()) {
            c->ReturnHome(false, readd);
        }
    }
    _charactersTargetingLift.clear();
    pulley::Log::Debug("redirect characters");
}

// Skips entries whose object is gone, so the result can be shorter than the stored list. The
// pointers are meant for use at once, not for keeping.
std::vector<Character*> LiftManager::CharactersInLift() const {
    std::vector<Character*> inside;
    for (const auto& character : _charactersInLift) {
        if (Character* c = character.Get()) {
            inside.push_back(c);
        }
    }
    return inside;
}

std::vector<Character*> LiftManager::CharactersTargetingLift() const {
    std::vector<Character*> flying;
    for (const auto& character : _charactersTargetingLift) {
        if (Character* c = character.Get()) {
            flying.push_back(c);
        }
    }
    return flying;
}

float LiftManager::TargetingWeight() const {
    float weight = 0.0f;
    for (const Character* c : CharactersTargetingLift()) {
        weight += c->Weight;
    }
    return weight;
}

// Only bonus bodies with a Character on the same object weigh anything; other bonus objects are
// decoration as far as the load goes.
float LiftManager::BonusWeight() const {
    float weight = 0.0f;
    for (const auto& bonus : _bonusMeshes) {
        if (const pulley::Rigidbody* body = bonus.Get()) {
            if (const Character* passenger = body->GetComponent<Character>()) {
                weight += passenger->Weight;
            }
        }
    }
    return weight;
}

bool LiftManager::IsBusy() const {
    // Characters still in flight do not make the lift busy.
    return _actionRoutine.IsRunning() || !CharactersInLift().empty();
}

void LiftManager::CloseWhenCrowdUsedUp() {
    // Covers the lift that SetLoadCharge leaves waiting, such as one with a single character
    // inside. A running countdown is left alone, so repeated calls do not stack, and an empty lift
    // stays open.
    if (StateLift == LiftState::Normal && !_fallingDown && !_actionRoutine.IsRunning() &&
        !CharactersInLift().empty()) {
        pulley::Log::Debug("Wait and close");
        StartClosingRoutine();
    }
}

// --- Bring-in ----------------------------------------------------------------------------------

void LiftManager::WaitAndStartDelay(float delaySeconds) {
    // Set before the wait, so a returning lift already counts as Normal during its delay.
    StateLift = LiftState::Normal;
    StartRoutine(WaitAndStartDelayCR(delaySeconds));
}

void LiftManager::WaitAndStartCount(int count) {
    StartRoutine(WaitAndStartCountCR(count));
}

pulley::Routine LiftManager::WaitAndStartDelayCR(float delaySeconds) {
    EnableBonusObjects(false);
    // Bonus passengers take up capacity before anyone enters: two of weight 1 in an empty lift of
    // 10 start it at 0.2. Rising from 0, this does not start the countdown.
    const float bonusWeight = BonusWeight();
    if (bonusWeight > 0.0f) {
        SetWeight(bonusWeight + _weight);
    }
    if (pulley::Transform* noise = _noiseLocator.Get()) {
        noise->SetLocalPosition(pulley::Vector3(0.0f));
    }
    // Must be read before the flag is cleared, since it picks the trigger: a lift that was
    // validated comes back down, a new one comes up.
    const bool comingBack = Validated;
    Validated = false;
    co_await pulley::WaitForSeconds(delaySeconds);
    // The lift may have broken during any of the waits, so each one is followed by this test;
    // going on would animate or reopen a falling lift.
    if (_fallingDown) {
        co_return;
    }
    FireTrigger(comingBack ? "GoDown" : "GoUp");

    // With a delay of 2 seconds, the trigger fires at 2, the entrance opens at 3 and the bonus
    // bodies are set free at 4.
    co_await pulley::WaitForSeconds(1.0);
    if (_fallingDown) {
        co_return;
    }
    SetClosedBarrier(false);
    doorTimer = _timerDoor;

    co_await pulley::WaitForSeconds(1.0);
    if (_fallingDown) {
        co_return;
    }
    EnableBonusObjects(true);
    if (_startTimerOnArrival) {
        // An early entry may already have started the countdown; a second routine beside it
        // would validate the lift twice.
        if (!_actionRoutine.IsRunning() && StateLift == LiftState::Normal) {
            StartClosingRoutine();
        }
        // Comes after the countdown's start and replaces the usual time with the arrival time,
        // also for a countdown that an early entry had already started.
        doorTimer = _timerDoorStart;
    }
}

pulley::Routine LiftManager::WaitAndStartCountCR(int count) {
    co_await pulley::WaitForSeconds(0.1);
    while (true) {
        // Tested on every round, so a broken lift stops polling instead of waiting for a count.
        if (_fallingDown) {
            co_return;
        }
        const LevelManager* level = _levelManager.Get();
        // Compares the level's running total, not this lift's own deliveries: with a count of 5, a
        // total going from 3 to 6 brings the lift in. Until a level is set, the loop just keeps
        // waiting.
        if (level != nullptr && level->Validated >= count) {
            FireTrigger("GoUp");
            // Gives the arrival animation a second before the entrance opens, as in the delayed
            // bring-in.
            co_await pulley::WaitForSeconds(1.0);
            break;
        }
        co_await pulley::WaitForSeconds(0.1);
    }
    // Checked again because the lift may have broken in the second after the trigger.
    if (_fallingDown) {
        co_return;
    }
    SetClosedBarrier(false);
    doorTimer = _timerDoor;
}

// Lets animation drive two private values by name. The setters only store the value and capture
// this, so they must not be called after the lift is gone. An unknown name gives an empty setter,
// which the caller has to test before calling.
pulley::AnimatedFloatSetter LiftManager::FindAnimatedFloat(std::string_view property) {
    if (property == "_liftHeight") {
        return [this](float value) { _liftHeight = value; };
    }
    if (property == "_doorOpen") {
        return [this](float value) { _doorOpen = value; };
    }
    return {};
}
