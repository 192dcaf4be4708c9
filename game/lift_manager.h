// LiftManager: one lift of a level: a cabin on a rope with a counterweight, two doors, an optional
// glass roof, loose bonus objects and the labels above it.
//
// Load. Characters launched at the lift register as targeting it; one that enters the cabin's
// trigger volume is added and its weight raises the load charge (weight / _maxWeight). Every
// change of the load charge recolours the cabin renderers ("_BaseColor" in one override block)
// and the rope ("_Color"), squashes the cabin (blend shape 0 = m x 100) and sets the camera shake
// (amplitude m x 0.1 + 0.2, frequency m x 0.5 + 0.5), m being _effectCurve at the load charge.
// In state Normal a load above 1 breaks the glass and starts the fall (once); otherwise a load
// change from a non-zero load starts the closing countdown, so the first character entering an
// empty lift does not.
//
// States (StateLift): Normal at creation and whenever the lift is brought in; FallingDown once a
// fall starts (final); Validated once the countdown has run out. The Validated flag (separate)
// becomes true when the closing sequence has fully finished and false when the lift is brought in.
//
// Routines: WaitAndStartDelay / WaitAndStartCount bring the lift in (animation trigger, then the
// entrance opens 1 s later, bonus objects are freed 1 s after that); the closing sequence
// (WaitAndCloseDoors) counts the door timer down, validates, credits the level and shows the
// "+N" label and the completion label; the fall (FallDown, with BreakGlass beside it) releases
// the rope ends 0.1 s apart, fires "FallDown", crashes 1 s later, throws the characters up and
// reports the loss. Only one closing or falling routine runs at a time (_actionRoutine).
//
// Per frame (Update): doors take local scale (c, 1, 1) with c = _doorOpen clamped to [0, 1]; the
// cabin sits at _liftHeightCurve(_liftHeight) x _liftMaxHeight, the counterweight mirrors it
// (curve at -_liftHeight) until a fall, then follows it; the noise locator jitters with the load.
// The animator's clips drive _liftHeight and _doorOpen (this component is Animatable).
//
// Mended against the plain rules (each one stops an endless or doubled sequence):
// - a lift that comes back after a fill (ComeBackAfterFill) returns to Normal once it is open
//   again, so it fills, closes and leaves again;
// - the arrival countdown (_startTimerOnArrival) does not start a second closing routine beside
//   one an early entry already started (that validated the lift twice);
// - the bring-in routines stop once the lift has fallen (a fallen lift never reopens);
// - the lift's creation set-up runs before the level's Setup on the first frame whichever is
//   called first, so a bring-in started by Setup keeps the weight of its bonus passengers.
//
// The frame a lift is created in is drawn before that set-up: Awake already hides its labels and
// puts the cabin in its pit (position -1), so that frame shows nothing a set-up would undo.
//
// Authored fields: see Describe in lift_manager.cpp; they carry the names of the data model.
#pragma once

#include "engine/animation/animatable.h"
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/field_codec.h"
#include "engine/core/gradient.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/material_property_block.h"
#include "engine/render/material_ref.h"
#include "game/level_records.h"
#include "game/rope_attachment.h"
#include "game/side_to_launch.h"
#include "template/progress/haptic_kind.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {
class Animator;
class Image;
class Label;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class Rigidbody;
class SkinnedMeshRenderer;
} // namespace pulley

class Character;
class LevelManager;

class LiftManager : public pulley::Behaviour, public pulley::Animatable {
public:
    enum class LiftState : std::int32_t { Normal = 0, FallingDown = 1, Validated = 2 };

    /// The currency label's text after a validation of `count` characters: "+7" followed by the
    /// green diamond sprite tag.
    static std::string CurrencyLabelText(int count);
    /// The completion label for a load ratio r at validation: 0 (r > 0.95), 1 (0.9 < r <= 0.95),
    /// 2 (0.8 < r <= 0.9), 3 (0.6 < r <= 0.8), 4 (0.2 < r <= 0.6), none for r <= 0.2.
    static std::optional<int> CompletionLabelIndex(float loadRatio);

    static void Describe(pulley::FieldTable<LiftManager>& fields);

    // --- Set-up and bring-in ------------------------------------------------------------------

    /// Binds the lift to its record and level (the level's first frame, enabled lifts only). In
    /// lift-config mode starts the record's bring-in routines; otherwise forces the record's
    /// ComeBackAfterFill to false (in the level's record too). Switches the entrance barrier on
    /// or off by the record's Enabled.
    void Setup(LiftData& data, LevelManager& manager, bool useLiftConfig);
    /// State Normal, then brings the lift in after `delaySeconds` (see the header comment).
    void WaitAndStartDelay(float delaySeconds);
    /// Brings the lift in once the level has delivered `count` characters (checked every 0.1 s).
    void WaitAndStartCount(int count);
    /// Sets the position parameter _liftHeight (logs "Set to : " and the value).
    void SetPosition(float position);

    // --- Characters and load ------------------------------------------------------------------

    /// A character entering the cabin: listed inside (and no longer as targeting), its weight
    /// added, the door timer reset when _resetTimerOnCharacterAdd. Returns the new load charge.
    float AddCharacter(Character& character);
    /// A character launched at this lift (no duplicate check).
    void SetCharacterTarget(Character& character);
    /// Takes `character` off the inside list (the weight stays) and, with alsoClearTargeting,
    /// off the targeting list.
    void RemoveCharacterTarget(Character& character, bool alsoClearTargeting);
    /// Sends every character still flying here home (rejoining the launcher's pool at once when
    /// `readd`). Cuts the door timer to 0 the first time in a cycle when the load is above 0.1,
    /// and every time once nothing is left to launch.
    void UnlaunchTargetedCharacters(bool readd);

    float Weight() const { return _weight; }
    /// Sets the weight and, from it, the load charge (weight / _maxWeight).
    void SetWeight(float weight);
    float LoadCharge() const { return _loadCharge; }
    /// Applies the load's colours, squash and shake, then in state Normal checks for a fall or
    /// starts the closing countdown (see the header comment). Assigning the current value does
    /// nothing.
    void SetLoadCharge(float loadCharge);
    /// _effectCurve at the load charge: the parameter of every visual effect.
    float ModifiedLoadCharge() const;

    // --- Used-up crowd (the level) ------------------------------------------------------------

    /// A closing or falling routine runs, or characters are inside.
    bool IsBusy() const;
    /// Starts the closing countdown of a lift in state Normal that holds characters but has no
    /// countdown running (nothing more can enter it once the crowd is used up).
    void CloseWhenCrowdUsedUp();
    bool HasFallen() const { return _fallingDown; }

    // --- Queries ------------------------------------------------------------------------------

    float MaxWeight() const { return _maxWeight; }
    bool HasGlassDoors() const { return _hasGlassDoors; }
    bool IsGlassBroken() const { return _glassBroken; }
    bool IsIdleMode() const { return _idleMode; }
    float LiftHeight() const { return _liftHeight; }
    float DoorOpen() const { return _doorOpen; }
    /// The entrance barrier is off: characters can enter.
    bool IsOpen() const;
    bool IsActionRunning() const { return _actionRoutine.IsRunning(); }
    /// Live characters inside / flying here.
    std::vector<Character*> CharactersInLift() const;
    std::vector<Character*> CharactersTargetingLift() const;
    /// Summed Weight of the live characters flying here.
    float TargetingWeight() const;
    /// Summed Weight of the bonus passengers (bonus bodies that carry a Character).
    float BonusWeight() const;
    const LiftData& Data() const { return _data; }
    LevelManager* Level() const { return _levelManager.Get(); }

    pulley::AnimatedFloatSetter FindAnimatedFloat(std::string_view property) override;

    // Fields other components read or write, by their data-model names.
    float doorTimer = 0.0f;
    std::vector<RopeAttachment> Attachements;
    std::vector<pulley::Ref<pulley::Image>> TextsCompletion;
    pulley::Ref<pulley::Transform> Target;
    SideToLaunch Side = SideToLaunch::Center;
    pulley::Ref<pulley::GameObject> TopGlass;
    pulley::Ref<pulley::GameObject> TopGlassSplit;
    std::vector<pulley::Ref<pulley::Rigidbody>> TopGlassSplitShards;
    bool LiftAvailable = false;
    bool DebugLines = false;
    LiftState StateLift = LiftState::Normal;
    bool Validated = false;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void EnsureCreated();
    void HideLabels();
    void EnableBonusObjects(bool enable);
    void UpdateDoors();
    void UpdateLiftHeight();
    void Shake();
    void ResetGlass();
    void SetClosedBarrier(bool on);
    void FireTrigger(std::string_view trigger);
    void Haptic(Talvo::PrototypeTemplate::HapticKind kind) const;
    /// Plays a sound from the lift's side of the screen.
    void PlaySound(std::string_view sound) const;
    void StartClosingRoutine();

    pulley::Routine WaitAndStartDelayCR(float delaySeconds);
    pulley::Routine WaitAndStartCountCR(int count);
    pulley::Routine WaitAndCloseDoors();
    pulley::Routine FadeOutText(int index);
    pulley::Routine BreakGlass();
    pulley::Routine FallDown();

    bool _idleMode = false;
    pulley::Ref<pulley::Animator> _animator;
    pulley::Ref<pulley::Label> _textCurrency;
    pulley::Ref<pulley::Transform> _canvas;
    float _chanceGlass = 0.0f;
    bool _hasGlassDoors = false;
    pulley::MaterialRef _glassMaterial;
    float _doorOpen = 1.0f;
    bool _updateDoorsOffline = false;
    float _timerDoor = 1.2f;
    float _timerDoorStart = 1.2f;
    bool _startTimerOnArrival = false;
    bool _resetTimerOnCharacterAdd = true;
    pulley::AnimationCurve _textSizeCurve;
    pulley::AnimationCurve _textRotationCurve;
    pulley::Ref<pulley::ParticleSystem> _crashEffect;
    pulley::Ref<pulley::Transform> _doorLeft;
    pulley::Ref<pulley::Transform> _doorRight;
    float _liftHeight = -1.0f;
    float _liftMaxHeight = 1.0f;
    bool _updateLiftHeightOffline = false;
    pulley::AnimationCurve _liftHeightCurve;
    pulley::AnimationCurve _liftWeightHeightCurve;
    pulley::AnimationCurve _effectCurve;
    pulley::Ref<pulley::Transform> _liftMainLocator;
    pulley::Ref<pulley::Transform> _liftBalancingWeightsLocator;
    std::vector<pulley::Ref<Character>> _charactersTargetingLift;
    std::vector<pulley::Ref<Character>> _charactersInLift;
    float _weight = 0.0f;
    LiftData _data;
    pulley::Ref<pulley::SkinnedMeshRenderer> _elevatorMesh;
    pulley::Ref<pulley::MeshRenderer> _ropeMesh;
    std::vector<pulley::Ref<pulley::Rigidbody>> _bonusMeshes;
    pulley::Ref<LevelManager> _levelManager;
    std::vector<pulley::Ref<pulley::ParticleSystem>> _smokeSystems;
    bool _glassBroken = false;
    float _maxWeight = 10.0f;
    pulley::Gradient _liftColor;
    pulley::AnimationCurve _liftNoiseCurve;
    pulley::Ref<pulley::Transform> _noiseLocator;
    pulley::RoutineHandle _actionRoutine;
    bool _reverseWeights = false;
    pulley::Ref<pulley::GameObject> _liftClosedCollider;
    float _loadCharge = std::numeric_limits<float>::max();
    bool _unlaunchCalled = false;
    bool _fallingDown = false;
    pulley::Gradient _lineColor;
    pulley::AnimationCurve _lineCurve;
    pulley::AnimationCurve _lineNoiseCurve;
    std::vector<pulley::Ref<pulley::Renderer>> _renderers;
    pulley::MaterialPropertyBlock _block;
    pulley::MaterialPropertyBlock _blockRope;

    bool _created = false;
};
