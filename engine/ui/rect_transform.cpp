/*
 * Stores the layout values of a UI rectangle and answers screen queries about them. Each plain
 * setter checks its argument before storing it, so a call that throws leaves the old value in
 * place. The queries all go through Placement(), which passes the object's Transform and the
 * screen size to PlaceOnScreen(); this class keeps no result between calls.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/field_codec.h"
#include "engine/ui/detail/ui_checks.h"

namespace pulley {

void RectTransform::Describe(FieldTable<RectTransform>& fields) {
    fields.Field("_anchorMin", &RectTransform::_anchorMin)
        .Field("_anchorMax", &RectTransform::_anchorMax)
        .Field("_pivot", &RectTransform::_pivot)
        .Field("_anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("_sizeDelta", &RectTransform::_sizeDelta);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    detail::RequireFinite(anchor, "RectTransform anchor min");
    _anchorMin = anchor;
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    detail::RequireFinite(anchor, "RectTransform anchor max");
    _anchorMax = anchor;
}

void RectTransform::SetPivot(Vector2 pivot) {
    detail::RequireFinite(pivot, "RectTransform pivot");
    _pivot = pivot;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    detail::RequireFinite(position, "RectTransform anchored position");
    _anchoredPosition = position;
}

void RectTransform::SetAnchoredPositionX(float x) {
    // Reuses the whole-vector setter, so the finite check covers the new x, and y is written back
    // unchanged.
    SetAnchoredPosition({x, _anchoredPosition.y});
}

void RectTransform::SetAnchoredPositionY(float y) {
    SetAnchoredPosition({_anchoredPosition.x, y});
}

void RectTransform::SetSizeDelta(Vector2 size) {
    detail::RequireFinite(size, "RectTransform size delta");
    _sizeDelta = size;
}

RectLayout RectTransform::Layout() const {
    // The values are matched by position and all five are Vector2, so a swapped pair would still
    // compile.
    return {_anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta};
}

UiPlacement RectTransform::Placement(Vector2 screenSizePixels) const {
    return PlaceOnScreen(GetTransform(), screenSizePixels);
}

UiRect RectTransform::LocalRect(Vector2 screenSizePixels) const {
    // Works out a full placement for one answer. A caller with several questions about the same
    // screen size can take Placement() once and ask that.
    return Placement(screenSizePixels).localRect;
}

std::array<Vector2, 4> RectTransform::ScreenCorners(Vector2 screenSizePixels) const {
    return Placement(screenSizePixels).ScreenCorners();
}

UiRect RectTransform::ScreenRect(Vector2 screenSizePixels) const {
    return Placement(screenSizePixels).ScreenBounds();
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPointPixels, Vector2 screenSizePixels) const {
    return Placement(screenSizePixels).ContainsScreenPoint(screenPointPixels);
}

} // namespace pulley
