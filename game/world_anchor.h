// WorldAnchor: keeps a 3D object where an interface rectangle is, in front of the active camera,
// so world effects land on interface elements (the star bursts on the win window's stars). The
// reverse of ScreenAnchor.
//
// Every frame, in the cameras phase after the live camera has been placed, the object takes the
// world point under the centre of _rect at _distance in front of the active camera (along its
// view), the camera's rotation (local +X along the screen's right), and a uniform local scale
// that makes _localWidth of its local units as wide as _rect on the screen: children placed
// along local X then cover the rectangle from edge to edge whatever the screen or the field of
// view. Nothing moves without a RenderServer, an active camera or an InputServer with a screen
// size. The scale assumes the parent is not scaled.
//
// Authored fields: "_rect" (RectTransform under a canvas), "_distance" (world units, default
// 10), "_localWidth" (local units, default 4).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"

#include <optional>

namespace pulley {
class RectTransform;
}

class WorldAnchor : public pulley::Behaviour {
public:
    ~WorldAnchor() override;

    static void Describe(pulley::FieldTable<WorldAnchor>& fields);

    /// What to follow, how far in front of the camera, and how many local units span it (the
    /// authored fields).
    void Follow(pulley::RectTransform& rect, float distance, float localWidth);
    /// Places the object now; returns whether it could.
    bool Place();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Leave();

    pulley::Ref<pulley::RectTransform> _rect;
    float _distance = 10.0f;
    float _localWidth = 4.0f;
    std::optional<int> _phaseId;
};
