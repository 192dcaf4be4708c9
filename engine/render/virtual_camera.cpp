/*
 * Builds a camera view from a transform, a field of view and an optional noise component, and
 * keeps the camera known to the render server. Registration lasts from Awake to OnDestroy, while
 * each OnEnable only takes a new activation serial. Without a render server those steps are
 * skipped and State still works.
 */
#include "engine/render/virtual_camera.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera_noise.h"
#include "engine/render/render_server.h"

#include <stdexcept>
#include <string>

namespace pulley {

namespace {

void CheckFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too. Both
    // bounds are excluded.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        throw std::invalid_argument("a virtual camera's field of view must be between 0 and 180 "
                                    "degrees, got " +
                                    std::to_string(degrees));
    }
}

} // namespace

void VirtualCamera::Describe(FieldTable<VirtualCamera>& fields) {
    fields.Field("_priority", &VirtualCamera::_priority)
        .Field("_fieldOfView", &VirtualCamera::_fieldOfView);
}

void VirtualCamera::SetFieldOfView(float degrees) {
    CheckFieldOfView(degrees);
    _fieldOfView = degrees;
}

CameraNoise* VirtualCamera::Noise() const {
    return GetComponent<CameraNoise>();
}

CameraState VirtualCamera::State() const {
    const Transform& t = GetTransform();
    CameraState state{t.Position(), t.Rotation(), _fieldOfView};
    if (const CameraNoise* noise = Noise()) {
        const NoiseOffset offset = noise->Offset();
        if (!offset.IsZero()) {
            // Must come before the rotation changes: the position offset is turned by the unshaken
            // rotation, so it follows the camera's own axes.
            state.position += state.rotation * offset.position;
            // Multiplying on the right applies the shake in the camera's local frame; normalizing
            // removes the rounding error of the product.
            state.rotation = glm::normalize(state.rotation * Euler(offset.rotationDegrees));
        }
    }
    return state;
}

void VirtualCamera::Awake() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Add(*this);
    }
    CheckFieldOfView(_fieldOfView);
}

void VirtualCamera::OnEnable() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        // Taken anew on each enable, so switching a camera off and on moves it ahead of others
        // with equal priority.
        _activationSerial = server->NextActivationSerial();
    }
}

void VirtualCamera::OnDestroy() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Remove(*this);
    }
}

} // namespace pulley
