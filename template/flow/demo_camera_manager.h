// DemoCameraManager: camera direction through three virtual cameras, the load shake, and the row
// of star effects after a won level.
//
// The brain shows the live virtual camera of highest priority and blends between them
// (engine/render/camera_brain.h); this component only places the cameras and switches their
// objects. The regular camera follows each level's camera placement; the crowd camera sits 10
// units behind it along the world's -Z (not its own view direction) and is active only while the
// crowd zoom is on; the zoom camera is switched off by ZoomOut and by nothing else.
//
// Star display (a routine on this component): for i = 0, 1, 2 a copy of SystemWin (i < score) or
// SystemLose under SystemStarParent at local (2i - 2, 0, 0), each followed by 0.5 s of scaled
// time; the effects stay until ZoomOut removes them. A new display stops one still running, and
// effects still shown from before stay listed, so that one ZoomOut removes every effect.
//
// Authored fields: "_zoomCamera", "_regularCamera", "_regularCamera2" (the crowd camera)
// (VirtualCameras), "SystemWin", "SystemLose" (effect templates), "_particles" (objects shown at
// start, removed by the first ZoomOut), "SystemStarParent" (Transform).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/template_ref.h"

#include <optional>
#include <vector>

namespace pulley {
class Camera;
class CameraNoise;
class VirtualCamera;
} // namespace pulley

namespace Talvo::PrototypeTemplate::Demo {

class DemoCameraManager : public pulley::Behaviour {
public:
    /// How far the crowd camera sits behind the regular one, along the world's -Z.
    static constexpr float kCrowdCameraBackOffset = 10.0f;
    /// Scaled seconds between two star effects.
    static constexpr float kStarIntervalSeconds = 0.5f;

    static void Describe(pulley::FieldTable<DemoCameraManager>& fields);

    /// Gives the regular camera the world position, rotation and vertical field of view of
    /// `camera`, the crowd camera the same moved 10 units along -Z, and takes the regular
    /// camera's noise channel (none if it has no CameraNoise).
    void SetRegularCamera(const pulley::Camera& camera);
    /// Sets the noise channel's amplitude gain to `intensity` and its frequency gain to `speed`;
    /// ignored before SetRegularCamera or without a channel. Throws std::invalid_argument for a
    /// value that is not finite.
    void SetCameraNoise(float intensity, float speed);
    /// Switches the crowd camera's object on or off.
    void CrowdZoom(bool enable);
    /// Does nothing.
    void ZoomIn();
    /// Stops the star display (effects not yet made are never made), removes every effect shown
    /// (at the end of the frame) and switches the zoom camera's object off.
    void ZoomOut();
    /// Starts the star display for `score` earned stars (1 to 3: the left `score` effects are
    /// SystemWin copies, the others SystemLose), stopping a display still running.
    void DisplayStars(int score);

    /// The star effects ZoomOut would remove: the authored ones and those of the displays since
    /// the last ZoomOut; entries read as gone once removed.
    const std::vector<pulley::Ref<pulley::GameObject>>& Particles() const { return _particles; }
    /// Whether a star display is still making its effects.
    bool IsDisplayingStars() const { return _starRoutine && _starRoutine->IsRunning(); }

    pulley::TemplateRef<pulley::GameObject> SystemWin;
    pulley::TemplateRef<pulley::GameObject> SystemLose;
    pulley::Ref<pulley::Transform> SystemStarParent;

private:
    pulley::Routine DisplayStarsCR(int score);

    pulley::Ref<pulley::VirtualCamera> _zoomCamera;
    pulley::Ref<pulley::VirtualCamera> _regularCamera;
    pulley::Ref<pulley::VirtualCamera> _regularCamera2;
    std::vector<pulley::Ref<pulley::GameObject>> _particles;
    std::optional<pulley::RoutineHandle> _starRoutine;
    pulley::Ref<pulley::CameraNoise> _noise;
};

} // namespace Talvo::PrototypeTemplate::Demo
