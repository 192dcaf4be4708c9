// The lift's two endings: the closing sequence (countdown and validation, with its labels) and
// the fall (rope ends released, crash, loss), with the glass roof beside the fall.
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/character.h"
#include "game/character_launcher.h"
#include "game/game_sounds.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_graph.h"

using Talvo::PrototypeTemplate::HapticKind;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

namespace {

/// Seconds after the validation or the crash before the characters' objects go.
constexpr double kValidatedCharacterRemovalSeconds = 0.1;
// Longer than the validated delay, so that characters thrown up by BumpUp stay in the world for
// 2.1 s after the crash.
constexpr double kFallenCharacterRemovalSeconds = 2.1;

} // namespace

pulley::Routine LiftManager::WaitAndCloseDoors() {
    // The field is read afresh each frame, so other methods can steer the wait while it runs:
    // raising doorTimer prolongs it, and setting it to 0 ends it at the next check.
    while (doorTimer > 0.0f) {
        doorTimer -= GetClock().DeltaTime();
        co_await pulley::NextFrame();
    }

    // State and barrier change in the same frame the countdown ends, before the passengers are
    // counted. Outside Normal, a load change starts neither a fall nor a second countdown.
    StateLift = LiftState::Validated;
    SetClosedBarrier(true);
    EnableBonusObjects(false);
    FireTrigger("GoUp");
    for (Character* character : CharactersInLift()) {
        character->ReparentPhysics();
    }
    UnlaunchTargetedCharacters(true);
    // Count and ratio are taken here because the list is cleared and the weight zeroed further
    // down. They can disagree: a character taken off the list by RemoveCharacterTarget leaves its
    // weight behind.
    const int count = static_cast<int>(_charactersInLift.size());
    const float ratio = _weight / _maxWeight;
    if (LevelManager* level = _levelManager.Get()) {
        level->ValidatedCharacters(count, ratio);
    }
    Haptic(HapticKind::Success);
    PlaySound(GameSounds::Leave);
    if (_weight > 0.0f) {
        if (pulley::Label* label = _textCurrency.Get()) {
            label->SetRendererAlpha(1.0f);
            label->SetText(CurrencyLabelText(count));
        }
    }
    // A weight of 9.2 with _maxWeight 10 gives 0.92 and so label 1; a ratio of 0.2 or less shows
    // no label. The fade runs as its own routine, so it does not hold up the steps below.
    if (const std::optional<int> index = CompletionLabelIndex(ratio)) {
        if (pulley::Image* image = TextsCompletion[static_cast<std::size_t>(*index)].Get()) {
            image->SetRendererAlpha(1.0f);
            StartRoutine(FadeOutText(*index));
        }
    }
    co_await pulley::WaitForSeconds(1.0);

    // Cleared once per closing, so that the next cycle can again cut its door timer early.
    _unlaunchCalled = false;
    if (pulley::Label* label = _textCurrency.Get()) {
        label->CrossFadeAlpha(0.0f, 0.5f, true);
    }
    co_await pulley::WaitForSeconds(0.5);

    // Read once after the waits, so the remaining steps all follow the same choice even if the
    // record changes during the last pause.
    const bool comeBack = _data.ComeBackAfterFill;
    if (comeBack) {
        FireTrigger("GoDown");
    }
    for (Character* character : CharactersInLift()) {
        if (comeBack) {
            pulley::Log::Debug("destroy : " + character->GetGameObject().Name());
        }
        GetWorld().Destroy(character->GetGameObject(), kValidatedCharacterRemovalSeconds);
    }
    // The objects live on for another 0.1 s, but the lists are emptied at once so that nothing
    // counts them as passengers meanwhile.
    _charactersInLift.clear();
    _charactersTargetingLift.clear();
    // Must come before the state returns to Normal, where a change from a non-zero load would
    // start another countdown.
    SetWeight(0.0f);
    if (comeBack) {
        // The barrier stays on for the second after "GoDown", so nobody enters before then. The
        // timer is refilled because the countdown left it at 0 or below.
        co_await pulley::WaitForSeconds(1.0);
        SetClosedBarrier(false);
        doorTimer = _timerDoor;
    }
    ResetGlass();
    // Dropped before Validated and the state change, so whoever sees those finds no action
    // running, although this routine is still on its last lines.
    _actionRoutine = {};
    Validated = true;
    if (comeBack) {
        // Back and open: it fills, closes and leaves again, as a lift brought in by a step does.
        StateLift = LiftState::Normal;
    }
}

pulley::Routine LiftManager::FadeOutText(int index) {
    pulley::Image* image = TextsCompletion[static_cast<std::size_t>(index)].Get();
    if (image == nullptr) {
        co_return;
    }
    pulley::Ref<pulley::Image> label(image);
    label->CrossFadeColor(pulley::Color(1.0f), 0.2f, true, true);
    const float duration = 1.0f;
    // Drawn once, outside the loop, so the label keeps one lean for its whole animation; the
    // rotation curve is added to it.
    const float tilt = GetRandom().Range(-20.0f, 20.0f);
    float t = 0.0f;
    while (t < duration) {
        if (pulley::Transform* parent = label->GetTransform().Parent()) {
            parent->SetLocalEulerAngles(
                {0.0f, 0.0f, tilt + _textRotationCurve.Evaluate(t / duration)});
            // The curve is doubled: a value of 0.5 gives scale 1. The turn and scale go to the
            // image's parent, and the curve's value at exactly 1 is not applied, as the loop ends
            // there.
            parent->SetLocalScale(pulley::Vector3(2.0f * _textSizeCurve.Evaluate(t / duration)));
        }
        co_await pulley::NextFrame();
        t += GetClock().DeltaTime();
    }
    co_await pulley::WaitForSeconds(0.0);
    if (pulley::Image* fading = label.Get()) {
        fading->CrossFadeAlpha(0.0f, 0.5f, true);
    }
}

pulley::Routine LiftManager::BreakGlass() {
    // Set before the first wait, so the glass counts as broken from the moment the routine starts.
    _glassBroken = true;
    PlaySound(GameSounds::Shatter);
    if (pulley::GameObject* whole = TopGlass.Get()) {
        whole->SetActive(false);
    }
    if (pulley::GameObject* split = TopGlassSplit.Get()) {
        split->SetActive(true);
    }
    for (const auto& shard : TopGlassSplitShards) {
        pulley::Rigidbody* body = shard.Get();
        if (body == nullptr) {
            continue;
        }
        pulley::Transform& transform = body->GetTransform();
        // Pushes each shard up and away from its parent's origin: local position (0.5, 0, 0) gives
        // (5, 10, 0). It has to be read before SetParent below, which gives the shard a new parent
        // to be measured from.
        body->AddForce((pulley::kVectorUp + transform.LocalPosition()) * 10.0f,
                       pulley::ForceMode::VelocityChange);
        body->AddTorque(GetRandom().InsideUnitSphere() * 5.0f, pulley::ForceMode::VelocityChange);
        // Off the cabin, which falls, but still inside the lift, so the level's removal takes
        // the shard with it.
        transform.SetParent(&GetTransform(), true);
    }
    co_await pulley::WaitForSeconds(2.0);
    for (const auto& shard : TopGlassSplitShards) {
        if (pulley::Rigidbody* body = shard.Get()) {
            body->GetGameObject().SetActive(false);
        }
    }
}

void LiftManager::ResetGlass() {
    _glassBroken = false;
    if (pulley::GameObject* whole = TopGlass.Get()) {
        whole->SetActive(true);
    }
    if (pulley::GameObject* split = TopGlassSplit.Get()) {
        split->SetActive(false);
    }
}

// Everything up to the first rope release happens without a wait: the state leaves Normal, the
// entrance closes and the flying characters turn back before the cabin starts to drop.
pulley::Routine LiftManager::FallDown() {
    StateLift = LiftState::FallingDown;
    EnableBonusObjects(false);
    Haptic(HapticKind::LightImpact);
    PlaySound(GameSounds::Fall);
    SetClosedBarrier(true);
    for (const auto& smoke : _smokeSystems) {
        if (pulley::ParticleSystem* system = smoke.Get()) {
            system->Play();
        }
    }
    if (!_charactersTargetingLift.empty()) {
        // The loop walks a separate vector, so changes to the lift's own list during ReturnHome
        // cannot upset it.
        const std::vector<Character*> flying = CharactersTargetingLift();
        for (Character* character : flying) {
            character->ReturnHome(false, true);
        }
        _charactersTargetingLift.clear();
        pulley::Log::Debug("redirect characters");
    }
    // Each entry adds 0.1 s before "FallDown" fires, so four entries delay it by 0.4 s; an entry
    // without a rope still takes its turn.
    for (const RopeAttachment& attachment : Attachements) {
        attachment.Disable();
        Haptic(HapticKind::HeavyImpact);
        co_await pulley::WaitForSeconds(0.1);
    }
    FireTrigger("FallDown");
    co_await pulley::WaitForSeconds(1.0);

    Haptic(HapticKind::Failure);
    PlaySound(GameSounds::Crash);
    if (pulley::ParticleSystem* crash = _crashEffect.Get()) {
        crash->Play();
    }
    for (Character* character : CharactersInLift()) {
        character->BumpUp();
        GetWorld().Destroy(character->GetGameObject(), kFallenCharacterRemovalSeconds);
    }
    _charactersInLift.clear();
    LevelManager* level = _levelManager.Get();
    // Stays true for a lift without a level, so its fall still reports the loss; otherwise the
    // level's NoteLiftFell decides.
    bool endsTheLevel = true;
    if (level != nullptr) {
        if (pulley::GameObject* floor = level->FloorLose.Get()) {
            floor->SetActive(false);
        }
        endsTheLevel = level->NoteLiftFell();
    }
    // A second lift falling in a level already over would report a second end (analytics).
    if (endsTheLevel) {
        DemoGraph::DemoFlowManager().LevelLost();
    }
    // Done even when this fall did not end the level, since it does not depend on endsTheLevel.
    if (level != nullptr) {
        level->Launcher().StopPlay();
    }
}
