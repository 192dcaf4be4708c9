// DemoCube: the prototype layer's sample of a tappable, pooled object. A cube drops into place
// with a bounce, green or red; tapped, a green one explodes (an effect from the effect pool, one
// unit of currency, a medium haptic pulse) and a red one only buzzes (a continuous haptic), and
// either goes back to the cube pool. The game places none; the pools exist all the same.
//
// Appearing (Init): the cube starts 5 units above its target with scale 0; a sequence moves it
// down in 0.5 s (OutBounce) while it grows to 0.25, then (placed 0.5 s later) grows to 1 in
// 0.25 s (OutBack, overshoot 3) with a jump of power 0.5 onto the target. Taps before the
// sequence completes do nothing; so do taps while the pointer is over the interface. A tap is a
// press on the cube's collider (engine/physics/pointer_press.h).
//
// Debug panel (when the world has DebugOptions): each Init shows an action "Cube Clic" in the
// category "Cube" (sort priority 0) that clicks the cube; returning the cube removes it. The
// action is added once per cube, so a reused cube never lists it twice.
//
// Authored fields: "_greenMat", "_redMat" (material ids), "_rend" (the cube's MeshRenderer).
// Needs a TweenServer and a RenderServer; the click needs DemoGraph initialised.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/notification.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"
#include "engine/physics/pointer_press.h"
#include "engine/render/material_ref.h"
#include "engine/tween/tween_handle.h"

#include <functional>
#include <memory>

namespace pulley {
class DebugOptionContainer;
class MeshRenderer;
} // namespace pulley

namespace Talvo::PrototypeTemplate::Demo {

class DemoCube;
/// Receives the cube that was clicked.
using DemoCubeEvents = std::function<void(DemoCube& cube)>;

class DemoCube : public pulley::Behaviour, public pulley::PointerPressHandler {
public:
    static constexpr float AppearHeight = 5.0f;
    static constexpr const char* DebugCategory = "Cube";
    static constexpr const char* DebugOptionName = "Cube Clic";

    DemoCube();
    ~DemoCube() override;

    static void Describe(pulley::FieldTable<DemoCube>& fields);

    /// Told after a click, once the cube is back in its pool.
    pulley::SubscriptionId SubscribeOnCubeClic(DemoCubeEvents handler);
    bool UnsubscribeOnCubeClic(pulley::SubscriptionId id);

    /// Places the cube at `worldPosition` with the appearing sequence, green (or red when
    /// `isWrongCube`), ignoring taps until the sequence completes, and shows its debug action.
    /// A sequence still running from an earlier Init is killed first.
    void Init(pulley::Vector3 worldPosition, bool isWrongCube);
    /// Removes the debug action and returns the cube to DemoGraph's cube pool.
    void ReturnCubeToPool();
    /// Explodes and returns to the pool without telling OnCubeClic.
    void Kill();

    bool IsWrongCube() const { return _isWrongCube; }
    /// The appearing sequence has completed: taps count.
    bool IsInitDone() const { return _initDone; }

    void OnPointerPressed(const pulley::RaycastHit& hit) override;

private:
    void CubeClic();
    void PlayExplosion();
    void SetMaterial();
    void AppearingTween(pulley::Vector3 worldPosition);

    pulley::Notification<DemoCube&> _onCubeClic;
    pulley::MaterialRef _greenMat;
    pulley::MaterialRef _redMat;
    pulley::Ref<pulley::MeshRenderer> _rend;
    bool _isWrongCube = false;
    bool _initDone = false;
    std::shared_ptr<pulley::DebugOptionContainer> _container;
    pulley::TweenHandle _appearing;
};

} // namespace Talvo::PrototypeTemplate::Demo
