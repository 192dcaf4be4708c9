// Character: one member of the crowd. It idles behind the barrier, is launched at a lift and
// steers itself toward the lift's target point, and either enters the lift's trigger volume
// (tag "Lift"; it is added to the lift), or is turned away (wrong lift, a closed lift's
// "LiftClosed" volume, or a flight longer than 2 s) and walks back home, or, after its lift has
// fallen, is thrown up, shrinks and is removed. A display-only figure (displayCharacter) just takes
// random colours at creation.
//
// Each character has a companion sphere with its own body (SpherePhysics), detached at creation to
// move on its own beside it and pinned under it again for the ride of a validated lift. Layers
// (character and sphere together): launched Left in Triple mode 14, launched Left in Single or
// Double mode or Center 15, Right 16, in a lift 8, walking home 7, home 0.
//
// Per frame (Update): a flying character keeps its height, faces the target point and gains a
// velocity change of forward x ForceForward x clamp(distance, 0, 1); after 2 s of flight it goes
// home (rejoining the pool at once). A character walking home steers the same way toward
// HomeTarget and is home once its z is below LimitToReachHome. An idle one is pushed by
// ForceBackward along world -z (a force for one step, added every frame).
//
// Body constraints: the flight freezes the height; "removing all constraints" on reaching home or
// entering a lift lifts the position freezes and keeps the rotation locks the template authors
// (the crowd stays upright).
//
// Authored fields: "_rb", "_collider", "displayCharacter", "DebugLines", "ForceForward",
// "ForceUp", "ForceBackward", "_LookAtConstraint", "SpherePhysics", "Mode", "_rends", "Hairs",
// "HairGradient", "Tops", "TopGradient", "Skins", "SkinGradient", "RandomizeCrowd",
// "SequenceCrowd", "RandomizeVariance", "Weight". Set at spawn by the launcher: HomeTarget,
// Target, Launcher, LimitToReachHome.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/gradient.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/force_mode.h"
#include "engine/render/material_property_block.h"
#include "game/input_mode.h"
#include "game/side_to_launch.h"
#include "template/progress/haptic_kind.h"

#include <vector>

namespace pulley {
class CapsuleCollider;
class LookAtConstraint;
class Renderer;
class Rigidbody;
} // namespace pulley

class CharacterLauncher;
class LiftManager;

class Character : public pulley::Behaviour {
public:
    /// Seconds a flight may last before the character gives up and goes home.
    static constexpr float kMaxFlightSeconds = 2.0f;

    /// The physics layer of a character launched to `side` in `mode` (14, 15 or 16).
    static int LaunchLayer(SideToLaunch side, InputMode mode);
    /// The pulse an entry gives for the lift's new load: rigid above 0.8, medium above 0.5, soft
    /// otherwise.
    static Talvo::PrototypeTemplate::HapticKind HapticForLoad(float load);

    static void Describe(pulley::FieldTable<Character>& fields);

    /// Starts a flight toward the side's lift (the launcher sets Target right after): the lane's
    /// layer, height 0.5, drag 0.1, the flight clock at 0, no longer going home.
    void Launch(SideToLaunch side, InputMode inputMode);
    /// Gives up the target and walks home: height frozen, collider switched off and on, velocity
    /// 0, mass 50; the target lift forgets it (its targeting entry only with
    /// alsoClearTargeting); with readdToLauncher it rejoins the launcher's pool at once.
    void ReturnHome(bool alsoClearTargeting, bool readdToLauncher);
    /// Pins the character and its sphere for the ride of a validated lift.
    void ReparentPhysics();
    /// After a fall: thrown up (a force of ForceUp x [0.5, 1.5] for one step), then shrunk to
    /// nothing over the second after the first.
    void BumpUp();
    /// Picks hair, clothes and skin and their colours; lerp is the spawn index over the crowd
    /// size (see SequenceCrowd / RandomizeCrowd).
    void SetColors(float lerp);

    bool IsInLift() const { return _inLift; }
    bool IsGoingHome() const { return _goHome; }
    /// Flying: a target is set and it is not inside a lift.
    bool IsFlying() const { return Target && !_inLift; }
    float LaunchedTimeSeconds() const { return _launchedTime; }
    const pulley::MaterialPropertyBlock& TopBlock() const { return _blockTop; }
    const pulley::MaterialPropertyBlock& HairBlock() const { return _blockHair; }
    const pulley::MaterialPropertyBlock& SkinBlock() const { return _blockSkin; }
    /// The clothes-colour parameter SetColors chose (for tests and tools).
    float TopColorParameter() const { return _topParameter; }
    pulley::Rigidbody* Body() const { return _rb.Get(); }
    pulley::GameObject* Sphere() const;

    /// With DebugLines, the last line toward the current goal (red flying, yellow going home);
    /// the engine draws no debug lines, so it is kept for the debug panel and tests.
    struct DebugLine {
        pulley::Vector3 from{0.0f};
        pulley::Vector3 to{0.0f};
        pulley::Color color{1.0f};
    };
    const DebugLine& LastDebugLine() const { return _debugLine; }

    bool displayCharacter = false;
    bool DebugLines = false;
    pulley::Ref<pulley::Transform> HomeTarget;
    pulley::Ref<pulley::Transform> Target;
    pulley::Ref<CharacterLauncher> Launcher;
    float ForceForward = 0.5f;
    float ForceUp = 400.0f;
    float ForceBackward = 1.0f;
    float LimitToReachHome = 0.0f;
    SideToLaunch Side = SideToLaunch::Left;
    pulley::Ref<pulley::Transform> SpherePhysics;
    pulley::ForceMode Mode = pulley::ForceMode::VelocityChange;
    std::vector<pulley::Ref<pulley::GameObject>> Hairs;
    pulley::Gradient HairGradient;
    std::vector<pulley::Ref<pulley::GameObject>> Tops;
    pulley::Gradient TopGradient;
    std::vector<pulley::Ref<pulley::Renderer>> Skins;
    pulley::Gradient SkinGradient;
    bool RandomizeCrowd = true;
    bool SequenceCrowd = true;
    float RandomizeVariance = 0.4f;
    float Weight = 1.0f;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(pulley::Collider& other) override;
    void OnDestroy() override;

private:
    void SetLayers(int layer);
    void FreezeHeight();
    /// "Removes the body constraints": the game only ever sets position freezes (the flight's
    /// height); the rotation locks the template authors keep figures upright.
    void ReleasePositionConstraints();
    void SteerToward(const pulley::Transform& goal, pulley::Color color);
    void ReachedHome();
    void EnterLift(pulley::Collider& volume);
    LiftManager* TargetLift() const;
    pulley::Routine BumpUpCR();

    pulley::Ref<pulley::Rigidbody> _rb;
    pulley::Ref<pulley::CapsuleCollider> _collider;
    pulley::Ref<pulley::LookAtConstraint> _LookAtConstraint;
    pulley::MaterialPropertyBlock _block;
    pulley::MaterialPropertyBlock _blockHair;
    pulley::MaterialPropertyBlock _blockSkin;
    pulley::MaterialPropertyBlock _blockTop;
    bool _inLift = false;
    bool _goHome = false;
    std::vector<pulley::Ref<pulley::Renderer>> _rends;
    float _launchedTime = 0.0f;
    float _topParameter = 0.0f;
    DebugLine _debugLine;
};
