/*
 * Moves authored cameras to match a level's camera and runs the star row as a routine. The display
 * and ZoomOut share two pieces of state: _starRoutine, the handle of the newest display, and
 * _particles, the effects to remove. The routine adds to the list while it runs, so whoever ends a
 * display has to stop the routine before clearing up. SetRegularCamera has to come before
 * SetCameraNoise, which works on the channel found there.
 */
#include "template/flow/demo_camera_manager.h"

#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"

namespace Talvo::PrototypeTemplate::Demo {

// The strings are the authored names of the fields. _noise and _starRoutine are left out because
// they are filled in at run time.
void DemoCameraManager::Describe(pulley::FieldTable<DemoCameraManager>& fields) {
    fields.Field("_zoomCamera", &DemoCameraManager::_zoomCamera)
        .Field("_regularCamera", &DemoCameraManager::_regularCamera)
        .Field("_regularCamera2", &DemoCameraManager::_regularCamera2)
        .Field("SystemWin", &DemoCameraManager::SystemWin)
        .Field("SystemLose", &DemoCameraManager::SystemLose)
        .Field("_particles", &DemoCameraManager::_particles)
        .Field("SystemStarParent", &DemoCameraManager::SystemStarParent);
}

void DemoCameraManager::SetRegularCamera(const pulley::Camera& camera) {
    const pulley::Transform& placement = camera.GetTransform();
    const pulley::Vector3 position = placement.Position();
    const pulley::Quaternion rotation = placement.Rotation();
    const float fieldOfView = camera.FieldOfView();

    _regularCamera->GetTransform().SetPositionAndRotation(position, rotation);
    _regularCamera->SetFieldOfView(fieldOfView);

    // The offset ignores the camera's rotation: a camera at (0, 5, 0) puts the crowd camera at (0,
    // 5, -10) whichever way it looks.
    const pulley::Vector3 behind = position - kCrowdCameraBackOffset * pulley::kVectorForward;
    _regularCamera2->GetTransform().SetPositionAndRotation(behind, rotation);
    _regularCamera2->SetFieldOfView(fieldOfView);

    _noise = pulley::Ref<pulley::CameraNoise>(_regularCamera->Noise());
}

void DemoCameraManager::SetCameraNoise(float intensity, float speed) {
    if (pulley::CameraNoise* noise = _noise.Get()) {
        noise->SetAmplitudeGain(intensity);
        noise->SetFrequencyGain(speed);
    }
}

void DemoCameraManager::CrowdZoom(bool enable) {
    _regularCamera2->GetGameObject().SetActive(enable);
}

void DemoCameraManager::ZoomIn() {}

// The routine is stopped before the loop; otherwise it could add another effect after the list had
// been walked. The entries themselves stay in _particles and are dropped when the next display
// begins.
void DemoCameraManager::ZoomOut() {
    if (_starRoutine) {
        _starRoutine->Stop();
    }
    for (const auto& particle : _particles) {
        // Effects removed already (by an earlier ZoomOut) read as gone and are skipped.
        if (pulley::GameObject* effect = particle.Get()) {
            GetWorld().Destroy(*effect);
        }
    }
    _zoomCamera->GetGameObject().SetActive(false);
}

void DemoCameraManager::DisplayStars(int score) {
    // A display still running would go on making effects after the next ZoomOut, which only
    // stops the newest one.
    if (IsDisplayingStars()) {
        _starRoutine->Stop();
    }
    _starRoutine = StartRoutine(DisplayStarsCR(score));
}

pulley::Routine DemoCameraManager::DisplayStarsCR(int score) {
    // A fresh list, except that effects still shown (authored ones, or those of an earlier
    // display) stay listed: dropping them would leave them in the scene for good.
    std::erase_if(_particles,
                  [](const pulley::Ref<pulley::GameObject>& p) { return p == nullptr; });
    // With a score of 2 this makes win, win, lose at x = -2, 0 and 2. A score of 0 or less gives
    // three SystemLose copies, and one above 3 looks the same as 3.
    for (int i = 0; i < 3; ++i) {
        const pulley::TemplateRef<pulley::GameObject>& effect = i < score ? SystemWin : SystemLose;
        pulley::Transform* parent = SystemStarParent.Get();
        pulley::GameObject& copy = pulley::Instantiate(GetWorld(), effect, parent);
        // Listed before the wait, so a ZoomOut during the pause already finds this effect.
        _particles.emplace_back(copy);
        copy.GetTransform().SetLocalPosition(
            pulley::Vector3(2.0f * static_cast<float>(i) - 2.0f, 0.0f, 0.0f));
        // The third effect is followed by a wait too, so IsDisplayingStars stays true for about
        // 1.5 s in all.
        co_await pulley::WaitForSeconds(kStarIntervalSeconds);
    }
    // Reached only when the display ran to its end; clearing the handle leaves ZoomOut and the
    // next DisplayStars nothing to stop.
    _starRoutine.reset();
}

} // namespace Talvo::PrototypeTemplate::Demo
