// VirtualCamera: a candidate view that a CameraBrain may show on the real camera.
//
// A virtual camera is its transform's placement plus a lens (vertical field of view) plus an
// optional noise channel (a CameraNoise on the same object). Every brain shows the live one: the
// highest priority among the virtual cameras that are active and enabled; between equal
// priorities the one activated (enabled, or its object switched on) most recently.
// Authored fields: "_priority" (int, default 10), "_fieldOfView" (degrees, default 60), "enabled".
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/render/camera_state.h"

#include <cstdint>

namespace pulley {

class CameraNoise;

class VirtualCamera : public Behaviour {
public:
    static void Describe(FieldTable<VirtualCamera>& fields);

    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }

    /// The lens's vertical field of view, degrees in (0, 180) (std::invalid_argument otherwise).
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);

    /// The noise channel on this object, or nullptr when it has none.
    CameraNoise* Noise() const;

    /// What this camera shows now: its world placement and lens, shaken by its noise channel
    /// (the position offset along its own axes, the rotation offset after its rotation).
    CameraState State() const;

    /// Increases every time the camera becomes active and enabled; 0 before that (or without a
    /// render server). Orders equal priorities.
    std::uint64_t ActivationSerial() const { return _activationSerial; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    int _priority = 10;
    float _fieldOfView = 60.0f;
    std::uint64_t _activationSerial = 0;
};

} // namespace pulley
