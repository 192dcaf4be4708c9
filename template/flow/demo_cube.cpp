/*
 * Runs one cube through a reusable cycle: Init animates it in and arms it, a press or the debug
 * action goes through CubeClic, and the cube returns to its pool to await another Init. _initDone
 * is the gate between the animation and the presses, opened by the sequence's completion callback.
 * _isWrongCube, set by Init, decides both the material and what PlayExplosion does. Pools,
 * currency and haptics are fetched from DemoGraph at the moment of use.
 */
#include "template/flow/demo_cube.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/debug_options.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_pool_manager.h"
#include "template/input/template_utils.h"
#include "template/progress/currency.h"
#include "template/progress/haptic_manager.h"

namespace Talvo::PrototypeTemplate::Demo {

namespace {

// Together the drop (0.5 s), the delay (0.5 s) and the pop (0.25 s) keep a cube closed to presses
// for about 1.25 s after Init.
constexpr float kDropSeconds = 0.5f;
constexpr float kDropScale = 0.25f;
constexpr float kPopSeconds = 0.25f;
constexpr float kPopDelaySeconds = 0.5f;
constexpr float kPopOvershoot = 3.0f;
constexpr float kJumpPower = 0.5f;
constexpr float kWrongCubeHaptic = 0.5f;

} // namespace

DemoCube::DemoCube() = default;
DemoCube::~DemoCube() = default;

void DemoCube::Describe(pulley::FieldTable<DemoCube>& fields) {
    fields.Field("_greenMat", &DemoCube::_greenMat)
        .Field("_redMat", &DemoCube::_redMat)
        .Field("_rend", &DemoCube::_rend);
}

// The returned id is what UnsubscribeOnCubeClic needs. Neither Init nor ReturnCubeToPool clears
// subscriptions, so code that subscribes on every reuse of a cube should also unsubscribe.
pulley::SubscriptionId DemoCube::SubscribeOnCubeClic(DemoCubeEvents handler) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(handler);
    return _onCubeClic.Subscribe(std::move(handler));
}

bool DemoCube::UnsubscribeOnCubeClic(pulley::SubscriptionId id) {
    return _onCubeClic.Unsubscribe(id);
}

// _isWrongCube has to be set before SetMaterial, which reads it to choose the material.
void DemoCube::Init(pulley::Vector3 worldPosition, bool isWrongCube) {
    AppearingTween(worldPosition);
    _isWrongCube = isWrongCube;
    SetMaterial();
    _initDone = false;
    if (auto* options = GetWorld().FindServer<pulley::DebugOptions>()) {
        if (!_container) {
            _container = options->CreateContainer();
            // The action calls CubeClic directly, so unlike a press it does not wait for _initDone
            // or look at the pointer.
            _container->AddAction(DebugCategory, DebugOptionName, 0, [this] { CubeClic(); });
        } else if (!_container->IsRegistered()) {
            // A second Init without a return in between finds the container still registered and
            // leaves it alone.
            options->Register(*_container);
        }
    }
}

void DemoCube::AppearingTween(pulley::Vector3 worldPosition) {
    // A sequence left from an earlier Init would complete early and let taps through.
    _appearing.Kill();
    pulley::Transform& transform = GetTransform();
    // For a target at (1, 0, 2) the cube starts at (1, 5, 2).
    transform.SetPosition(worldPosition + AppearHeight * pulley::kVectorUp);
    transform.SetLocalScale(pulley::Vector3(0.0f));

    pulley::TweenServer& tweens = GetWorld().GetServer<pulley::TweenServer>();
    pulley::SequenceHandle sequence = tweens.Sequence();
    // Each Join runs alongside the Append before it: the fall with the first growth, then the
    // final growth with the jump.
    sequence
        .Append(pulley::MoveTo(tweens, transform, worldPosition, kDropSeconds)
                    .SetEase(pulley::Ease::OutBounce))
        .Join(pulley::ScaleTo(tweens, transform, kDropScale, kDropSeconds))
        .Append(pulley::ScaleTo(tweens, transform, pulley::Vector3(1.0f), kPopSeconds)
                    .SetEase(pulley::Ease::OutBack, kPopOvershoot)
                    .SetDelay(kPopDelaySeconds))
        .Join(pulley::JumpTo(tweens, transform, worldPosition, kJumpPower, 1, kPopSeconds));
    sequence.OnComplete([this] { _initDone = true; });
    // Kept so that the next Init can kill this sequence if it is still running.
    _appearing = sequence;
}

void DemoCube::SetMaterial() {
    _rend->SetSharedMaterial(_isWrongCube ? _redMat : _greenMat);
}

void DemoCube::OnPointerPressed(const pulley::RaycastHit&) {
    if (!TemplateUtils::IsPointerOverUI(GetWorld()) && _initDone) {
        CubeClic();
    }
}

// The explosion comes first because it reads the cube's position and colour while the cube is
// still out of the pool. Handlers come last, so one that picks from the pool may be given this
// same cube.
void DemoCube::CubeClic() {
    PlayExplosion();
    ReturnCubeToPool();
    _onCubeClic.Invoke(*this);
}

// A green cube still pays its unit of currency here, since the payment is part of PlayExplosion.
void DemoCube::Kill() {
    PlayExplosion();
    ReturnCubeToPool();
}

void DemoCube::ReturnCubeToPool() {
    // _container stays null when Init found no DebugOptions in the world.
    if (_container && _container->IsRegistered()) {
        _container->Unregister();
    }
    DemoGraph::DemoPoolManager().DemoCubePool().Return(*this);
}

void DemoCube::PlayExplosion() {
    if (_isWrongCube) {
        DemoGraph::HapticManager().ContinuousHaptic(kWrongCubeHaptic, kWrongCubeHaptic,
                                                    kWrongCubeHaptic);
        return;
    }
    IPool<pulley::ParticleSystem>& effects = DemoGraph::DemoPoolManager().ExplosionFXPool();
    pulley::ParticleSystem& effect = effects.Pick();
    effect.GetTransform().SetPosition(GetTransform().Position());
    effect.Play();
    // The effect goes back after its own main duration, not at once, because it has only just
    // begun to play.
    effects.ReturnDelayed(effect, effect.Main().duration);
    DemoGraph::Currency().GainCurrency(1);
    DemoGraph::HapticManager().Haptic(HapticKind::MediumImpact);
}

} // namespace Talvo::PrototypeTemplate::Demo
