// ScreenAnchor: keeps an interface object over a point of the 3D scene (the "+N" label and the
// completion labels above a lift, the arrow above the crowd).
//
// Every frame, in the cameras phase after the live camera has been placed, the object's
// RectTransform gets the anchored position of the target's world position as the active camera
// shows it, plus _offset. The RectTransform's anchors must sit at its parent's bottom-left corner
// ((0, 0)); the parent is the canvas or an object filling it. Nothing moves without a
// RenderServer, an active camera, an InputServer with a screen size, or when the point is behind
// the camera.
//
// Authored fields: "_target" (Transform; null: this object's own Transform, whose world position
// then serves as the 3D point), "_offset" ([x, y] canvas units, default [0, 0]).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

#include <optional>

class ScreenAnchor : public pulley::Behaviour {
public:
    ~ScreenAnchor() override;

    static void Describe(pulley::FieldTable<ScreenAnchor>& fields);

    /// Places the object now; returns whether it could.
    bool Place();

    pulley::Vector2 Offset() const { return _offset; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Leave();

    pulley::Ref<pulley::Transform> _target;
    pulley::Vector2 _offset{0.0f};
    std::optional<int> _phaseId;
};
