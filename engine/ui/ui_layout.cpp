/*
 * Computes where interface objects land on the screen. PlaceOnScreen collects the chain of
 * parents, places the outermost canvas with PlaceRootCanvas, then applies PlaceChild once per
 * level down to the object. Each step yields a UiPlacement, a rectangle around the object's own
 * pivot plus a matrix to screen pixels, and the next level builds on both. Nothing is cached, so
 * each call reflects the current transforms.
 */
#include "engine/ui/ui_layout.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pulley {

namespace {

// Below this determinant the rectangle has collapsed to a line or a point and nothing is inside.
constexpr float kMinimumDeterminant = 1e-12f;

Vector2 ToScreen(const glm::mat4& m, Vector2 local) {
    const glm::vec4 p = m * glm::vec4(local, 0.0f, 1.0f);
    return {p.x, p.y};
}

} // namespace

bool UiRect::Contains(Vector2 point) const {
    // Sorting the corners handles negative sizes: a min x of 10 with width -4 covers 6 up to, but
    // not including, 10.
    const Vector2 a = min;
    const Vector2 b = min + size;
    const Vector2 lo = glm::min(a, b);
    const Vector2 hi = glm::max(a, b);
    return point.x >= lo.x && point.x < hi.x && point.y >= lo.y && point.y < hi.y;
}

RectLayout RectLayout::Stretch() {
    RectLayout layout;
    layout.anchorMin = Vector2(0.0f);
    // Anchors at 0 and 1 with no size delta give exactly the parent's size; the pivot keeps its
    // default centre.
    layout.anchorMax = Vector2(1.0f);
    layout.sizeDelta = Vector2(0.0f);
    return layout;
}

std::array<Vector2, 4> UiPlacement::ScreenCorners() const {
    const Vector2 lo = localRect.min;
    const Vector2 hi = localRect.Max();
    return {ToScreen(toScreen, lo), ToScreen(toScreen, {lo.x, hi.y}), ToScreen(toScreen, hi),
            ToScreen(toScreen, {hi.x, lo.y})};
}

UiRect UiPlacement::ScreenBounds() const {
    const auto corners = ScreenCorners();
    Vector2 lo = corners[0];
    Vector2 hi = corners[0];
    // All four corners are needed, because under rotation any of them can be the extreme one.
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo, hi - lo};
}

bool UiPlacement::ContainsScreenPoint(Vector2 screenPointPixels) const {
    // The local plane z = 0 maps onto the screen by the upper-left 2x2 block plus the translation;
    // invert that affine map and test in local space, so rotation and scale need no extra handling.
    const float a = toScreen[0][0];
    // glm indexes the column first, so this is how far local y moves the point along screen x.
    const float b = toScreen[1][0];
    const float c = toScreen[0][1];
    const float d = toScreen[1][1];
    const float det = a * d - b * c;
    // Written as a negated comparison so that a NaN determinant is rejected too.
    if (!(std::fabs(det) > kMinimumDeterminant)) {
        return false;
    }
    const Vector2 p = screenPointPixels - Vector2(toScreen[3][0], toScreen[3][1]);
    // The inverse of a 2x2 matrix: with a scale of 2 and no rotation det is 4, and an offset of
    // (10, 6) gives local (5, 3).
    const Vector2 local{(d * p.x - b * p.y) / det, (-c * p.x + a * p.y) / det};
    return localRect.Contains(local);
}

Canvas* FindRootCanvas(const Transform& transform) {
    Canvas* root = nullptr;
    for (const Transform* t = &transform; t != nullptr; t = t->Parent()) {
        if (Canvas* canvas = t->GetGameObject().GetComponent<Canvas>()) {
            // Overwritten on the way up, so the outermost canvas wins over nested ones.
            root = canvas;
        }
    }
    return root;
}

UiPlacement PlaceRootCanvas(const Canvas& canvas, Vector2 screenSizePixels) {
    const float scale = canvas.EffectiveScaleFactor(screenSizePixels);
    const Vector2 size = canvas.CanvasSize(screenSizePixels);
    UiPlacement placement;
    // The origin is the canvas centre. For an 800 by 600 canvas at scale 2 on a 1600 by 1200
    // screen, the corner (-400, -300) maps to pixel (0, 0).
    placement.localRect = {-0.5f * size, size};
    placement.toScreen =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f * screenSizePixels, 0.0f)),
                   glm::vec3(scale, scale, 1.0f));
    return placement;
}

UiPlacement PlaceChild(const UiPlacement& parent, const Transform& child) {
    const auto* rect = child.GetGameObject().GetComponent<RectTransform>();
    const RectLayout layout = rect != nullptr ? rect->Layout() : RectLayout::Stretch();
    const UiRect& p = parent.localRect;
    const Vector2 anchorMin = p.min + layout.anchorMin * p.size;
    const Vector2 anchorMax = p.min + layout.anchorMax * p.size;
    // On one axis, a parent from -100 to 100 with anchors 0.25 and 0.75 puts them at -50 and 50; a
    // size delta of 10 makes the size 110.
    const Vector2 size = anchorMax - anchorMin + layout.sizeDelta;
    const Vector2 pivotPosition =
        anchorMin + (anchorMax - anchorMin) * layout.pivot + layout.anchoredPosition;

    UiPlacement placement;
    // Shifting the rectangle by the pivot puts the pivot at the local origin, which is what makes
    // rotation and scale act about it.
    placement.localRect = {-layout.pivot * size, size};
    glm::mat4 local = glm::translate(glm::mat4(1.0f), glm::vec3(pivotPosition, 0.0f));
    // The right-most factor applies first: a point is scaled, rotated, moved to the pivot
    // position, then mapped by the parent.
    local = local * glm::mat4_cast(child.LocalRotation());
    local = glm::scale(local, child.LocalScale());
    placement.toScreen = parent.toScreen * local;
    return placement;
}

UiPlacement PlaceOnScreen(const Transform& transform, Vector2 screenSizePixels) {
    std::vector<const Transform*> chain; // from the object up to its root canvas
    const Transform* rootObject = nullptr;
    for (const Transform* t = &transform; t != nullptr; t = t->Parent()) {
        chain.push_back(t);
        if (t->GetGameObject().GetComponent<Canvas>() != nullptr) {
            rootObject = t;
        }
    }
    if (rootObject == nullptr) {
        throw std::logic_error("'" + transform.GetGameObject().Name() +
                               "' is not on a Canvas: UI layout needs a Canvas on it or a parent");
    }
    // Objects above the root canvas have no effect on layout. The loop ends because the root is
    // itself in the chain.
    while (chain.back() != rootObject) {
        chain.pop_back();
    }
    UiPlacement placement =
        PlaceRootCanvas(*rootObject->GetGameObject().GetComponent<Canvas>(), screenSizePixels);
    // Starts one below the root, which is already placed; when the object is the root canvas
    // itself, the loop does nothing.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        placement = PlaceChild(placement, **it);
    }
    return placement;
}

} // namespace pulley
