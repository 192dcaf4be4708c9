// CameraBrain: drives the Camera on its object from the virtual cameras.
//
// Every frame, in the cameras phase (after updates, routines, tweens and animators), the brain
// picks the live virtual camera (see virtual_camera.h) and writes its state (world position,
// rotation, field of view) into the Camera's transform and lens. When the live camera changes,
// the brain blends from what the camera showed at that moment to the new camera's current state
// over the blend time, eased in and out (CameraBlendEase); a switch during a blend starts a new
// blend from the mid-blend view. The blend time comes from the first matching custom blend, else
// the default. The first live camera, and a blend time of 0, cut at once. Blends run on scaled
// time. Without any live virtual camera the Camera is left where it is.
//
// On the frame of a switch the camera still shows the blend's start; each later frame adds its
// delta time, and once the elapsed time reaches the blend time the camera shows the new virtual
// camera exactly.
//
// Authored fields: "_defaultBlendSeconds" (default 2), "_customBlends": [{"from": "CrowdCam",
// "to": "RegularCam", "seconds": 0.5}, ...] where from and to are the virtual cameras' object
// names and "" (or a missing member) matches any camera. An exact pair wins over ("", to), which
// wins over (from, "").
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"
#include "engine/render/camera_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class Camera;
class VirtualCamera;

struct CameraBlendRule {
    /// Object name of the outgoing virtual camera; empty for any.
    std::string from;
    /// Object name of the incoming virtual camera; empty for any.
    std::string to;
    float seconds = 2.0f;

    static void Describe(FieldTable<CameraBlendRule>& fields);
};

class CameraBrain : public Behaviour {
public:
    static void Describe(FieldTable<CameraBrain>& fields);

    /// Seconds of a switch without a custom blend; 0 cuts. Must be >= 0 (std::invalid_argument).
    float DefaultBlendSeconds() const { return _defaultBlendSeconds; }
    void SetDefaultBlendSeconds(float seconds);
    const std::vector<CameraBlendRule>& CustomBlends() const { return _customBlends; }
    void SetCustomBlends(std::vector<CameraBlendRule> rules);
    /// The blend time from the camera named `from` to the one named `to`.
    float BlendSecondsFor(std::string_view from, std::string_view to) const;

    /// The virtual camera shown (or blended to), or nullptr.
    VirtualCamera* LiveVirtualCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }
    /// Seconds since the current blend began, and its length (both 0 without a blend).
    float BlendElapsedSeconds() const { return _blending ? _blendElapsed : 0.0f; }
    float BlendDurationSeconds() const { return _blending ? _blendDuration : 0.0f; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class RenderServer;
    /// One frame of direction: choose, blend, write the Camera. Called by the render server.
    void Direct(const std::vector<VirtualCamera*>& candidates, float deltaSeconds);

    float _defaultBlendSeconds = 2.0f;
    std::vector<CameraBlendRule> _customBlends;

    Ref<VirtualCamera> _live;
    std::string _liveName;
    bool _hadLive = false;
    bool _blending = false;
    float _blendElapsed = 0.0f;
    float _blendDuration = 0.0f;
    CameraState _blendFrom;
};

} // namespace pulley
