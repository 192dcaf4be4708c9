// Camera: a view into the world that the backend draws, and the projection between the world and
// the screen.
//
// Handedness: the engine's world and a camera's own axes are left-handed: +X right, +Y up, +Z
// forward; a camera looks along its transform's +Z and shows its +X on the right of the screen.
// ViewMatrix() turns world points into the OpenGL view space (right-handed, looking down -Z: the
// camera's local z is negated), and ProjectionMatrix() gives OpenGL clip space (NDC x, y, z in
// -1..1, z = -1 on the near plane), so the GL ES backend uses both as they are. Screen points are
// in pixels with the origin at the bottom-left corner and +y up, as the input state reports them.
//
// Authored fields: "_fieldOfView" (vertical, degrees, default 60), "_orthographic" (false),
// "_orthographicSize" (half the visible height in world units, default 5), "_nearClipPlane" (0.3),
// "_farClipPlane" (1000), "_depth" (draw order; higher is drawn later and wins as the active
// camera when no brain drives one; default 0), "_clearFlags" ("Color", "Depth" or "Nothing"),
// "_backgroundColor", "_cullingMask" (bit i set: objects on layer i are drawn; default all),
// "_overlayMask" (bit i set: layer i, if drawn at all, is drawn after the interface, over it, as
// effects that celebrate over an end window are; default none).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/types.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <string_view>

namespace pulley {

/// What the backend clears before a camera draws.
enum class CameraClearFlags {
    /// Colour (to the background colour) and depth.
    Color,
    /// Depth only: the camera draws over the cameras drawn before it.
    Depth,
    /// Nothing.
    Nothing,
};
constexpr std::array<std::string_view, 3> EnumNames(CameraClearFlags) {
    return {"Color", "Depth", "Nothing"};
}

class Camera : public Behaviour {
public:
    static void Describe(FieldTable<Camera>& fields);

    /// Vertical field of view in degrees, in (0, 180); setting another value throws
    /// std::invalid_argument.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    /// Half the visible height in world units; must be > 0 (std::invalid_argument).
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size);
    /// Clip planes in world units; 0 < near < far, else std::invalid_argument.
    float NearClipPlane() const { return _nearClipPlane; }
    float FarClipPlane() const { return _farClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane);
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color color) { _backgroundColor = color; }
    std::uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    /// True when objects on collision layer `layer` (0..31) are drawn by this camera.
    bool DrawsLayer(int layer) const;
    /// Layers drawn after the interface instead of under it (only those the culling mask
    /// draws). Default 0: everything goes under the interface.
    std::uint32_t OverlayMask() const { return _overlayMask; }
    void SetOverlayMask(std::uint32_t mask) { _overlayMask = mask; }
    /// True when layer `layer` (0..31) is drawn, and drawn over the interface.
    bool DrawsLayerOverInterface(int layer) const;

    /// World to OpenGL view space (see the header comment). The transform's scale is ignored.
    glm::mat4 ViewMatrix() const;
    /// View to OpenGL clip space for a viewport of `aspect` = width / height. Throws
    /// std::invalid_argument when aspect is not a positive finite number.
    glm::mat4 ProjectionMatrix(float aspect) const;

    /// The ray from the near plane through a screen point (pixels, bottom-left origin, +y up) of
    /// a screen `screenSizePixels` large. Perspective rays start on the near plane and fan out
    /// from the camera's position; orthographic rays all run along the camera's forward. The
    /// direction is normalised. Throws std::invalid_argument when a screen size is not positive.
    Ray ScreenPointToRay(Vector2 screenPixels, Vector2 screenSizePixels) const;
    /// Where a world point appears on the screen, in pixels (bottom-left origin, +y up). Points
    /// behind a perspective camera come out mirrored and points in its plane are not finite:
    /// check WorldToCameraSpace(point).z > 0 first when that matters. Same size contract.
    Vector2 WorldToScreenPoint(Vector3 worldPoint, Vector2 screenSizePixels) const;
    /// A world point in the camera's own axes (+X right, +Y up, +Z ahead), unscaled.
    Vector3 WorldToCameraSpace(Vector3 worldPoint) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float _fieldOfView = 60.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    float _depth = 0.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::Color;
    Color _backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t _cullingMask = 0xFFFFFFFFu;
    std::uint32_t _overlayMask = 0u;
};

} // namespace pulley
