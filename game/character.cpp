/*
 * Drives one crowd figure through waiting, flight, lift ride and the walk home. Target, _inLift
 * and _goHome together hold the state: Update reads them to choose a steering goal, while Launch,
 * ReturnHome, EnterLift and ReachedHome change them along with layer, drag, mass and constraints.
 * Trigger contacts end a flight or a walk, and the lift and launcher are told about it on the way.
 * A lift has to be looked up through Target before Target is cleared. SetColors stands apart and
 * dresses the figure from random draws.
 */
#include "game/character.h"

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/look_at_constraint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/character_launcher.h"
#include "game/game_sounds.h"
#include "game/gameplay_layers.h"
#include "game/lift_manager.h"
#include "template/flow/demo_graph.h"
#include "template/progress/haptic_manager.h"
#include "template/progress/sound_manager.h"

#include <glm/geometric.hpp>

using Talvo::PrototypeTemplate::HapticKind;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

int Character::LaunchLayer(SideToLaunch side, InputMode mode) {
    switch (side) {
    case SideToLaunch::Left:
        return mode == InputMode::Triple ? GameLayers::kLaneLeft : GameLayers::kLaneCenter;
    case SideToLaunch::Center:
        return GameLayers::kLaneCenter;
    case SideToLaunch::Right:
        return GameLayers::kLaneRight;
    }
    // Reached only by a value that is none of the three enumerators, such as a bad cast.
    throw std::out_of_range("Character::LaunchLayer: side");
}

// Both limits are exclusive: a load of exactly 0.8 gives the medium pulse and exactly 0.5 the soft
// one.
HapticKind Character::HapticForLoad(float load) {
    if (load > 0.8f) {
        return HapticKind::RigidImpact;
    }
    return load > 0.5f ? HapticKind::MediumImpact : HapticKind::SoftImpact;
}

// The strings are the keys that content uses, so a member can be renamed freely as long as its
// string stays.
void Character::Describe(pulley::FieldTable<Character>& fields) {
    fields.Field("_rb", &Character::_rb)
        .Field("_collider", &Character::_collider)
        .Field("displayCharacter", &Character::displayCharacter)
        .Field("DebugLines", &Character::DebugLines)
        .Field("ForceForward", &Character::ForceForward)
        .Field("ForceUp", &Character::ForceUp)
        .Field("ForceBackward", &Character::ForceBackward)
        .Field("_LookAtConstraint", &Character::_LookAtConstraint)
        .Field("SpherePhysics", &Character::SpherePhysics)
        .Field("Mode", &Character::Mode)
        .Field("_rends", &Character::_rends)
        .Field("Hairs", &Character::Hairs)
        .Field("HairGradient", &Character::HairGradient)
        .Field("Tops", &Character::Tops)
        .Field("TopGradient", &Character::TopGradient)
        .Field("Skins", &Character::Skins)
        .Field("SkinGradient", &Character::SkinGradient)
        .Field("RandomizeCrowd", &Character::RandomizeCrowd)
        .Field("SequenceCrowd", &Character::SequenceCrowd)
        .Field("RandomizeVariance", &Character::RandomizeVariance)
        .Field("Weight", &Character::Weight);
}

pulley::GameObject* Character::Sphere() const {
    pulley::Transform* sphere = SpherePhysics.Get();
    return sphere != nullptr ? &sphere->GetGameObject() : nullptr;
}

// --- Life cycle --------------------------------------------------------------------------------

void Character::Start() {
    if (pulley::Transform* sphere = SpherePhysics.Get()) {
        // The sphere becomes a sibling, so the character's own movement no longer carries it
        // along.
        sphere->SetParent(GetTransform().Parent(), true);
    }
    if (displayCharacter) {
        SetColors(GetRandom().Value());
    }
}

void Character::OnDestroy() {
    // As a sibling the sphere would outlive the character, so it is destroyed here unless its
    // removal is already queued.
    if (pulley::GameObject* sphere = Sphere(); sphere != nullptr && !sphere->IsRemovalQueued()) {
        GetWorld().Destroy(*sphere);
    }
    if (!displayCharacter) {
        if (CharacterLauncher* launcher = Launcher.Get()) {
            launcher->RemoveCharacter(*this);
        }
    }
}

void Character::Update() {
    if (displayCharacter) {
        return;
    }
    // Target is tested before _goHome, so a figure that has both flies. A rider normally has
    // neither and gets no push from here.
    if (Target) {
        if (_inLift) {
            return;
        }
        // Repeated in each flying frame because coming home releases the height; setting the bit
        // again changes nothing.
        FreezeHeight();
        SteerToward(*Target, pulley::Color(1.0f, 0.0f, 0.0f, 1.0f));
        _launchedTime += GetClock().DeltaTime();
        // The limit is exclusive: with frames of 0.25 s the eighth reaches 2.0 and flies on, and
        // the ninth turns back.
        if (_launchedTime > kMaxFlightSeconds) {
            ReturnHome(true, true);
        }
    } else if (_goHome) {
        // Setting the layer here covers both ways of starting the walk, ReturnHome and the closed
        // lift, and the test avoids setting it again.
        if (GetGameObject().Layer() != GameLayers::kGoingHome) {
            SetLayers(GameLayers::kGoingHome);
        }
        if (GetTransform().Position().z < LimitToReachHome) {
            ReachedHome();
        }
        if (const pulley::Transform* home = HomeTarget.Get()) {
            SteerToward(*home, pulley::Color(1.0f, 0.92f, 0.016f, 1.0f));
        }
    } else if (!_inLift) {
        if (pulley::Rigidbody* body = _rb.Get()) {
            body->AddForce({0.0f, 0.0f, -ForceBackward}, pulley::ForceMode::Force);
        }
    }
}

void Character::SteerToward(const pulley::Transform& goal, pulley::Color color) {
    pulley::Transform& self = GetTransform();
    const pulley::Vector3 position = self.Position();
    const pulley::Vector3 goalPosition = goal.Position();
    // The goal is taken at the character's own height, so the figure turns without tilting up or
    // down.
    const pulley::Vector3 facing(goalPosition.x, position.y, goalPosition.z);
    // With the goal straight above or below there is no direction to face, so the old facing is
    // kept.
    if (glm::length(facing - position) > 1e-5f) {
        self.LookAt(facing);
    }
    const float distance = glm::length(goalPosition - position);
    if (pulley::Rigidbody* body = _rb.Get()) {
        // Forward is read after the turn. With ForceForward 0.5, a distance of 0.4 adds 0.2 and a
        // distance of 1 or more adds 0.5, which softens the approach.
        body->AddForce(self.Forward() * ForceForward * pulley::Clamp(distance, 0.0f, 1.0f),
                       pulley::ForceMode::VelocityChange);
    }
    if (DebugLines) {
        _debugLine = {position, goalPosition, color};
    }
}

void Character::SetLayers(int layer) {
    GetGameObject().SetLayer(layer);
    if (pulley::GameObject* sphere = Sphere()) {
        sphere->SetLayer(layer);
    }
}

void Character::ReleasePositionConstraints() {
    if (pulley::Rigidbody* body = _rb.Get()) {
        body->SetConstraints(body->Constraints() & ~pulley::RigidbodyConstraints::FreezePosition);
    }
}

void Character::FreezeHeight() {
    if (pulley::Rigidbody* body = _rb.Get()) {
        // Only the Y bit is added, so sideways movement stays free and rotation locks are
        // untouched.
        body->SetConstraints(body->Constraints() | pulley::RigidbodyConstraints::FreezePositionY);
    }
}

// Gives null when there is no target or when no lift is found from the target's object upward.
LiftManager* Character::TargetLift() const {
    const pulley::Transform* target = Target.Get();
    return target != nullptr ? target->GetGameObject().GetComponentInParent<LiftManager>(true)
                             : nullptr;
}

// --- Flight ------------------------------------------------------------------------------------

void Character::Launch(SideToLaunch side, InputMode inputMode) {
    // EnterLift compares this side with the lift's own to turn away a figure that strays into the
    // wrong one.
    Side = side;
    SetLayers(LaunchLayer(side, inputMode));
    pulley::Transform& self = GetTransform();
    const pulley::Vector3 position = self.Position();
    // The height must be set before the first flying Update, which freezes it at this value.
    self.SetPosition({position.x, 0.5f, position.z});
    // A flight that timed out rejoins the pool while still walking, so the next launch can come
    // before ReachedHome has cleared this.
    _goHome = false;
    if (pulley::Rigidbody* body = _rb.Get()) {
        body->SetDrag(0.1f);
    }
    _launchedTime = 0.0f;
}

void Character::ReturnHome(bool alsoClearTargeting, bool readdToLauncher) {
    pulley::Rigidbody* body = _rb.Get();
    if (body != nullptr) {
        FreezeHeight();
    }
    if (pulley::CapsuleCollider* collider = _collider.Get()) {
        collider->SetEnabled(false);
        collider->SetEnabled(true);
        if (body != nullptr) {
            body->SetVelocity(pulley::Vector3(0.0f));
            // No other method here changes the mass until EnterLift sets it to 1.
            body->SetMass(50.0f);
        }
    }
    if (Target) {
        // TargetLift reads Target, so the lift must be told before Target is cleared below.
        if (LiftManager* lift = TargetLift()) {
            lift->RemoveCharacterTarget(*this, alsoClearTargeting);
        }
    }
    if (readdToLauncher) {
        if (CharacterLauncher* launcher = Launcher.Get()) {
            // After a timeout the launcher gets this call now and again from ReachedHome, so
            // ReAddCharacter has to accept a repeat.
            launcher->ReAddCharacter(*this);
        }
    }
    Target = nullptr;
    _goHome = true;
}

// Reached from the z limit in Update or from the "Home" volume, whichever comes first; clearing
// _goHome keeps the other from repeating it.
void Character::ReachedHome() {
    ReleasePositionConstraints();
    SetLayers(GameLayers::kHome);
    if (pulley::Transform* sphere = SpherePhysics.Get()) {
        sphere->SetPosition(GetTransform().Position() + pulley::Vector3(0.0f, 1.0f, 0.0f));
    }
    if (CharacterLauncher* launcher = Launcher.Get()) {
        launcher->ReAddCharacter(*this);
    }
    _goHome = false;
    if (pulley::Rigidbody* body = _rb.Get()) {
        // Replaces the 0.1 of the flight, so a waiting figure settles quickly.
        body->SetDrag(2.0f);
    }
}

// --- Contacts ----------------------------------------------------------------------------------

void Character::OnTriggerEnter(pulley::Collider& other) {
    if (displayCharacter) {
        return;
    }
    const pulley::GameObject& volume = other.GetGameObject();
    // The _inLift test keeps a rider from being added twice when it touches another lift volume.
    if (volume.CompareTag("Lift") && !_inLift) {
        EnterLift(other);
    } else if (volume.CompareTag("LiftClosed")) {
        if (Target) {
            if (LiftManager* lift = TargetLift()) {
                lift->RemoveCharacterTarget(*this, true);
            }
            Target = nullptr;
        }
        // Set even without a target, so an idle figure that touches a closed lift walks home as
        // well.
        _goHome = true;
        if (pulley::Rigidbody* body = _rb.Get()) {
            body->SetVelocity(pulley::Vector3(0.0f));
        }
    } else if (volume.CompareTag("Home") && _goHome) {
        ReachedHome();
    }
}

void Character::EnterLift(pulley::Collider& volume) {
    // The lift is on the volume's parent (or further up, for a volume nested in the cabin).
    const pulley::Transform* parent = volume.GetTransform().Parent();
    LiftManager* lift = parent != nullptr
                            ? parent->GetGameObject().GetComponentInParent<LiftManager>(true)
                            : nullptr;
    // A volume tagged "Lift" with no lift above it is ignored and the flight goes on.
    if (lift == nullptr) {
        return;
    }
    if (lift->Side != Side) {
        // The target lift keeps its targeting entry, and the launcher gets the figure back only on
        // arrival.
        ReturnHome(false, false);
        return;
    }
    // Hanging under the volume makes the figure move with the cabin.
    GetTransform().SetParent(&volume.GetTransform(), true);
    // Target is still set while the lift adds the figure; the returned load picks the pulse and
    // the pitch below.
    const float load = lift->AddCharacter(*this);
    Target = nullptr;
    _inLift = true;
    ReleasePositionConstraints();
    SetLayers(GameLayers::kInLift);
    if (pulley::Transform* sphere = SpherePhysics.Get()) {
        sphere->SetPosition(GetTransform().Position() + pulley::Vector3(0.0f, 0.2f, 0.0f));
    }
    if (pulley::Rigidbody* body = _rb.Get()) {
        body->SetMass(1.0f);
    }
    if (pulley::CapsuleCollider* collider = _collider.Get()) {
        // An upright capsule of height 2 centred at y 1 reaches from y 0 to y 2, so its foot is at
        // the figure's origin.
        collider->SetCenter({0.0f, 1.0f, 0.0f});
        collider->SetRadius(0.4f);
        collider->SetHeight(2.0f);
    }
    if (pulley::LookAtConstraint* look = _LookAtConstraint.Get()) {
        // The constraint goes off first, since while enabled it could turn the object away from
        // the identity rotation again.
        look->SetEnabled(false);
        look->GetTransform().SetLocalRotation(pulley::kQuaternionIdentity);
    }
    DemoGraph::HapticManager().Haptic(HapticForLoad(load));
    DemoGraph::SoundManager().PlaySound(GameSounds::Entry,
                                        GameSounds::OnSide(Side, GameSounds::EntryPitch(load)));
}

// --- Ride and fall -----------------------------------------------------------------------------

void Character::ReparentPhysics() {
    if (pulley::Transform* sphere = SpherePhysics.Get()) {
        // Undoes the detachment made in Start, so the sphere follows the character again.
        sphere->SetParent(&GetTransform(), true);
        if (pulley::Rigidbody* body = sphere->GetGameObject().GetComponent<pulley::Rigidbody>()) {
            // A kinematic body ignores forces, so the transform hierarchy alone carries the
            // sphere.
            body->SetKinematic(true);
        }
    }
    if (pulley::Rigidbody* body = _rb.Get()) {
        body->SetKinematic(true);
    }
}

void Character::BumpUp() {
    if (pulley::Rigidbody* body = _rb.Get()) {
        body->SetDrag(1.0f);
        // With the default ForceUp of 400 the push lies between 200 and 600, so figures thrown
        // together rise differently.
        const float r = GetRandom().Range(0.5f, 1.5f);
        body->AddForce({0.0f, ForceUp * r, 0.0f}, pulley::ForceMode::Force);
    }
    StartRoutine(BumpUpCR());
}

pulley::Routine Character::BumpUpCR() {
    co_await pulley::WaitForSeconds(1.0);
    float t = 0.0f;
    while (true) {
        // The first pass writes a scale of 1, replacing whatever scale the figure had.
        GetTransform().SetLocalScale(pulley::Vector3(1.0f - t));
        co_await pulley::NextFrame();
        t += GetClock().DeltaTime();
        // Leaving before the next write keeps the scale from turning negative: frames of 0.25 s
        // write 1, 0.75, 0.5 and 0.25.
        if (t >= 1.0f) {
            break;
        }
    }
}

// --- Looks -------------------------------------------------------------------------------------

void Character::SetColors(float lerp) {
    _block.Clear();
    _blockHair.Clear();
    _blockSkin.Clear();
    _blockTop.Clear();

    pulley::Random& random = GetRandom();
    float t;
    // SequenceCrowd wins when both flags are set, as they are by default, and RandomizeVariance
    // then has no effect.
    if (SequenceCrowd) {
        t = lerp;
    } else if (RandomizeCrowd) {
        const float v = RandomizeVariance;
        // The spawn index shifts a random band. With v = 0.4, lerp 0 gives 0 to 0.2, 0.5 gives 0.4
        // to 0.6 and 1 gives 0.8 to 1, so the result stays within the gradient; v should not
        // exceed 0.5.
        t = pulley::Lerp(-v, v, lerp) + random.Range(v, 1.0f - v);
    } else {
        t = random.Value();
    }
    _topParameter = t;
    _blockTop.SetColor("_BaseColor", TopGradient.Evaluate(t));
    _blockHair.SetColor("_BaseColor", HairGradient.Evaluate(random.Value()));
    _blockSkin.SetColor("_BaseColor", SkinGradient.Evaluate(random.Value()));

    for (const auto& skin : Skins) {
        if (pulley::Renderer* renderer = skin.Get()) {
            renderer->SetPropertyBlock(_blockSkin);
        }
    }

    const int hairCount = static_cast<int>(Hairs.size());
    // A draw equal to hairCount matches no entry and leaves the figure bald: with 3 styles, k = 3
    // switches them all off.
    const int k = random.Range(0, hairCount + 1);
    for (int i = 0; i < hairCount; ++i) {
        pulley::GameObject* hair = Hairs[static_cast<std::size_t>(i)].Get();
        if (hair == nullptr) {
            continue;
        }
        // The others are switched off explicitly, so it doesn't matter which ones the template
        // left active.
        hair->SetActive(i == k);
        if (i == k) {
            if (pulley::Renderer* renderer = hair->GetComponentInChildren<pulley::Renderer>(true)) {
                renderer->SetPropertyBlock(_blockHair);
            }
        }
    }

    const int topCount = static_cast<int>(Tops.size());
    // Unlike for hair, no extra value stands for "none" here.
    const int j = random.Range(0, topCount);
    for (int i = 0; i < topCount; ++i) {
        pulley::GameObject* top = Tops[static_cast<std::size_t>(i)].Get();
        if (top == nullptr) {
            continue;
        }
        top->SetActive(i == j);
        if (i == j) {
            if (pulley::Renderer* renderer = top->GetComponentInChildren<pulley::Renderer>(true)) {
                renderer->SetPropertyBlock(_blockTop);
            }
        }
    }
    if (topCount > 0) {
        // These renderers take the colour of the chosen top so that they match it; a figure
        // without tops leaves them as authored.
        for (const auto& rend : _rends) {
            if (pulley::Renderer* renderer = rend.Get()) {
                renderer->SetPropertyBlock(_blockTop);
            }
        }
    }
}
