// RectTransform: the layout rectangle of a UI object (anchors, pivot, anchored position, size).
//
// Lives beside the object's Transform, which keeps the hierarchy, the rotation and the scale (see
// ui_layout.h for how the two combine). Defaults: anchors and pivot at the centre (0.5, 0.5),
// anchored position (0, 0), size delta (100, 100).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/types.h"
#include "engine/ui/ui_layout.h"

#include <array>

namespace pulley {

class RectTransform : public Component {
public:
    static void Describe(FieldTable<RectTransform>& fields);

    // Setters throw std::invalid_argument for non-finite values.

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);
    /// Canvas units from the anchors' reference point to the pivot.
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 position);
    void SetAnchoredPositionX(float x);
    void SetAnchoredPositionY(float y);
    /// Canvas units added to the distance between the anchors.
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 size);

    RectLayout Layout() const;

    // Screen queries. screenSizePixels is the screen's width and height; each query throws
    // std::logic_error when no Canvas is on this object or its parents.

    UiPlacement Placement(Vector2 screenSizePixels) const;
    /// The rectangle in canvas units around the pivot (its min is -pivot * size).
    UiRect LocalRect(Vector2 screenSizePixels) const;
    /// Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    std::array<Vector2, 4> ScreenCorners(Vector2 screenSizePixels) const;
    /// The screen rectangle in pixels (the corners' bounding box when rotated).
    UiRect ScreenRect(Vector2 screenSizePixels) const;
    bool ContainsScreenPoint(Vector2 screenPointPixels, Vector2 screenSizePixels) const;

private:
    Vector2 _anchorMin{0.5f};
    Vector2 _anchorMax{0.5f};
    Vector2 _pivot{0.5f};
    Vector2 _anchoredPosition{0.0f};
    Vector2 _sizeDelta{100.0f};
};

} // namespace pulley
