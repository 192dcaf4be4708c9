// Interface layout: how anchors, pivots and sizes place a UI object on the screen.
//
// Screen pixels have their origin at the bottom-left corner and +y up, as the input state reports
// them. A root canvas covers the whole screen; one canvas unit is ScaleFactor() pixels. Every
// other object is placed inside its parent's rectangle by its RectTransform (an object without one
// fills its parent exactly). The object's Transform contributes its local rotation and scale,
// applied about the pivot; its local position is not used: the anchored position places UI objects.
#pragma once

#include "engine/core/types.h"

#include <glm/mat4x4.hpp>

#include <array>

namespace pulley {

class Canvas;
class Transform;

/// An axis-aligned rectangle: `min` is its bottom-left corner, `size` its width and height.
struct UiRect {
    Vector2 min{0.0f};
    Vector2 size{0.0f};

    Vector2 Max() const { return min + size; }
    Vector2 Center() const { return min + size * 0.5f; }
    /// Half-open on each axis (min inclusive, max exclusive), so neighbours never share a point.
    /// A negative size counts as the same rectangle measured the other way.
    bool Contains(Vector2 point) const;
    bool operator==(const UiRect&) const = default;
};

/// The layout values of one object, as a RectTransform holds them. Anchors and pivot are fractions
/// of the parent's and the object's own rectangle; positions and sizes are canvas units.
struct RectLayout {
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    /// The pivot's offset from the anchors' reference point (the anchors lerped by the pivot).
    Vector2 anchoredPosition{0.0f};
    /// Size beyond the distance between the anchors.
    Vector2 sizeDelta{100.0f};

    /// Fills the parent exactly: the layout of an object that has no RectTransform.
    static RectLayout Stretch();
};

/// Where a UI object lies: its rectangle in its own space (canvas units, origin at its pivot) and
/// the map from that space to screen pixels.
struct UiPlacement {
    UiRect localRect;
    glm::mat4 toScreen{1.0f};

    /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right of the local rect.
    std::array<Vector2, 4> ScreenCorners() const;
    /// The smallest axis-aligned screen rectangle holding the four corners.
    UiRect ScreenBounds() const;
    /// Whether the screen point falls inside the (possibly rotated or scaled) rectangle. False when
    /// the rectangle has collapsed (a scale of 0).
    bool ContainsScreenPoint(Vector2 screenPointPixels) const;
};

/// The top-most Canvas on `transform` or its parents (enabled or not), or nullptr.
Canvas* FindRootCanvas(const Transform& transform);

/// The placement of a root canvas on a screen of the given size: the whole screen, centred.
UiPlacement PlaceRootCanvas(const Canvas& canvas, Vector2 screenSizePixels);

/// The placement of `child` inside a parent placed at `parent`.
UiPlacement PlaceChild(const UiPlacement& parent, const Transform& child);

/// The placement of any object under a canvas. Throws std::logic_error when no Canvas is on the
/// object or its parents.
UiPlacement PlaceOnScreen(const Transform& transform, Vector2 screenSizePixels);

} // namespace pulley
