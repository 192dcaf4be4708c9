/*
 * Converts between world space, the camera's own axes, clip space and screen pixels, and guards
 * the lens values these conversions rely on. ViewMatrix and ProjectionMatrix give the mapping as
 * matrices, while ScreenPointToRay and WorldToScreenPoint work it out by hand in the camera's
 * left-handed axes, so the lens formulas must stay in step in both places. Authored fields do not
 * pass through the setters, so Awake repeats the setters' checks.
 */
#include "engine/render/camera.h"

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_server.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

// The negated range also rejects NaN, for which both comparisons are false. The ends are excluded
// because the half angle's tangent is divided by: it is 0 at 0 degrees and has no finite value at
// 180.
void CheckFieldOfView(float degrees) {
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        throw std::invalid_argument("a camera's field of view must be between 0 and 180 degrees, "
                                    "got " +
                                    std::to_string(degrees));
    }
}

void CheckOrthographicSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) {
        throw std::invalid_argument("a camera's orthographic size must be positive, got " +
                                    std::to_string(size));
    }
}

void CheckClipPlanes(float nearPlane, float farPlane) {
    // Near needs no finiteness test of its own: it must be below far, which must be finite.
    if (!(nearPlane > 0.0f) || !(farPlane > nearPlane) || !std::isfinite(farPlane)) {
        throw std::invalid_argument("a camera needs 0 < near < far, got near " +
                                    std::to_string(nearPlane) + " and far " +
                                    std::to_string(farPlane));
    }
}

void CheckScreenSize(Vector2 size) {
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        throw std::invalid_argument("a screen size must be positive, got " +
                                    std::to_string(size.x) + " x " + std::to_string(size.y));
    }
}

} // namespace

void Camera::Describe(FieldTable<Camera>& fields) {
    fields.Field("_fieldOfView", &Camera::_fieldOfView)
        .Field("_orthographic", &Camera::_orthographic)
        .Field("_orthographicSize", &Camera::_orthographicSize)
        .Field("_nearClipPlane", &Camera::_nearClipPlane)
        .Field("_farClipPlane", &Camera::_farClipPlane)
        .Field("_depth", &Camera::_depth)
        .Field("_clearFlags", &Camera::_clearFlags)
        .Field("_backgroundColor", &Camera::_backgroundColor)
        .Field("_cullingMask", &Camera::_cullingMask)
        .Field("_overlayMask", &Camera::_overlayMask);
}

void Camera::SetFieldOfView(float degrees) {
    CheckFieldOfView(degrees);
    _fieldOfView = degrees;
}

void Camera::SetOrthographicSize(float size) {
    CheckOrthographicSize(size);
    _orthographicSize = size;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // The planes are checked as a pair before either is stored, so a throw leaves the old pair
    // whole.
    CheckClipPlanes(nearPlane, farPlane);
    _nearClipPlane = nearPlane;
    _farClipPlane = farPlane;
}

bool Camera::DrawsLayer(int layer) const {
    // Shifting a 32-bit mask by a negative count, or by 32 or more, is undefined, hence the throw.
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("a layer is 0..31, got " + std::to_string(layer));
    }
    return (_cullingMask >> layer) & 1u;
}

bool Camera::DrawsLayerOverInterface(int layer) const {
    // DrawsLayer goes first because its range check also covers the shift on the right. With
    // culling mask 0b0101 and overlay mask 0b0110, only layer 2 passes.
    return DrawsLayer(layer) && ((_overlayMask >> layer) & 1u) != 0u;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Camera-to-world without scale, then inverted; negating z turns the camera's left-handed
    // axes (looking along +Z) into GL's right-handed view space (looking along -Z).
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(glm::mat4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        throw std::invalid_argument("a projection needs a positive aspect ratio, got " +
                                    std::to_string(aspect));
    }
    if (_orthographic) {
        const float halfHeight = _orthographicSize;
        const float halfWidth = halfHeight * aspect;
        return glm::orthoRH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, _nearClipPlane,
                               _farClipPlane);
    }
    return glm::perspectiveRH_NO(_fieldOfView * kDegreesToRadians, aspect, _nearClipPlane,
                                 _farClipPlane);
}

Ray Camera::ScreenPointToRay(Vector2 screenPixels, Vector2 screenSizePixels) const {
    CheckScreenSize(screenSizePixels);
    const Transform& t = GetTransform();
    const Quaternion rotation = t.Rotation();
    const float aspect = screenSizePixels.x / screenSizePixels.y;
    // Maps pixels to -1..1 on each axis: on a 200 x 100 screen, (150, 50) gives (0.5, 0).
    const Vector2 ndc = screenPixels / screenSizePixels * 2.0f - Vector2(1.0f);
    if (_orthographic) {
        const Vector3 local(ndc.x * _orthographicSize * aspect, ndc.y * _orthographicSize,
                            _nearClipPlane);
        return {t.Position() + rotation * local, rotation * kVectorForward};
    }
    const float tanHalf = std::tan(_fieldOfView * 0.5f * kDegreesToRadians);
    // The point on the plane one unit ahead; scaled by near it lies on the near plane.
    const Vector3 ahead(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
    const Vector3 direction = glm::normalize(rotation * ahead);
    // The start uses the unnormalised vector, whose z is exactly 1, so scaling by near gives a
    // depth of near at any pixel; the unit direction would fall short of the plane away from the
    // centre.
    return {t.Position() + rotation * (ahead * _nearClipPlane), direction};
}

Vector3 Camera::WorldToCameraSpace(Vector3 worldPoint) const {
    const Transform& t = GetTransform();
    return glm::inverse(t.Rotation()) * (worldPoint - t.Position());
}

Vector2 Camera::WorldToScreenPoint(Vector3 worldPoint, Vector2 screenSizePixels) const {
    CheckScreenSize(screenSizePixels);
    const float aspect = screenSizePixels.x / screenSizePixels.y;
    const Vector3 local = WorldToCameraSpace(worldPoint);
    Vector2 ndc;
    if (_orthographic) {
        ndc = {local.x / (_orthographicSize * aspect), local.y / _orthographicSize};
    } else {
        const float tanHalf = std::tan(_fieldOfView * 0.5f * kDegreesToRadians);
        // Undoes ScreenPointToRay's scaling, with a divide by depth. At 90 degrees and aspect 1,
        // local (1, 0, 2) gives ndc (0.5, 0), which is pixel (75, 50) on a 100 x 100 screen.
        ndc = {local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf)};
    }
    return (ndc + Vector2(1.0f)) * 0.5f * screenSizePixels;
}

void Camera::Awake() {
    // Added before the checks, so the server already has the camera if one of them throws. A world
    // without a RenderServer is accepted.
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Add(*this);
    }
    // Bad authored lens values are reported once, at creation; the camera keeps them.
    CheckFieldOfView(_fieldOfView);
    // Checked even for a perspective camera, since _orthographic can be switched later. The first
    // failing check throws, so bad values after it go unreported.
    CheckOrthographicSize(_orthographicSize);
    CheckClipPlanes(_nearClipPlane, _farClipPlane);
}

void Camera::OnDestroy() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Remove(*this);
    }
}

} // namespace pulley
