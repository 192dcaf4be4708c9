/*
 * Turns the authored scaling settings into one pixels-per-unit factor and lists the canvas with
 * the UiServer between OnEnable and OnDisable. The setters throw on bad values, yet
 * EffectiveScaleFactor checks again, since Describe binds the raw fields and loaded values can
 * bypass the setters. CanvasSize builds on that factor, so both always agree for a given screen
 * size.
 */
#include "engine/ui/canvas.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/detail/ui_checks.h"
#include "engine/ui/ui_server.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pulley {

void Canvas::Describe(FieldTable<Canvas>& fields) {
    fields.Field("_sortOrder", &Canvas::_sortOrder)
        .Field("_scaleMode", &Canvas::_scaleMode)
        .Field("_referenceResolution", &Canvas::_referenceResolution)
        .Field("_screenMatchMode", &Canvas::_screenMatchMode)
        .Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
        .Field("_scaleFactor", &Canvas::_scaleFactor);
}

void Canvas::SetReferenceResolution(Vector2 pixels) {
    detail::RequireFinite(pixels, "Canvas reference resolution");
    if (pixels.x <= 0.0f || pixels.y <= 0.0f) {
        throw std::invalid_argument("Canvas reference resolution must be greater than 0");
    }
    _referenceResolution = pixels;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected too.
    if (!(match >= 0.0f && match <= 1.0f)) {
        throw std::invalid_argument("Canvas match width or height must be within 0..1");
    }
    _matchWidthOrHeight = match;
}

void Canvas::SetScaleFactor(float factor) {
    detail::RequireFinite(factor, "Canvas scale factor");
    if (factor <= 0.0f) {
        throw std::invalid_argument("Canvas scale factor must be greater than 0");
    }
    _scaleFactor = factor;
}

float Canvas::EffectiveScaleFactor(Vector2 screenSizePixels) const {
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return std::isfinite(_scaleFactor) && _scaleFactor > 0.0f ? _scaleFactor : 1.0f;
    }
    const Vector2 reference = _referenceResolution;
    // Guards the divisions and logarithms below: a zero side would give an infinite ratio or the
    // log of 0.
    if (!(screenSizePixels.x > 0.0f && screenSizePixels.y > 0.0f && reference.x > 0.0f &&
          reference.y > 0.0f && std::isfinite(reference.x) && std::isfinite(reference.y))) {
        return 1.0f;
    }
    const float widthRatio = screenSizePixels.x / reference.x;
    const float heightRatio = screenSizePixels.y / reference.y;
    switch (_screenMatchMode) {
    // With a 1080 x 1920 reference on a 2160 x 1920 screen the ratios are 2 and 1. Expand takes 1,
    // a canvas of 2160 x 1920 units; Shrink takes 2, leaving 1080 x 960.
    case CanvasScreenMatchMode::Expand:
        return std::min(widthRatio, heightRatio);
    case CanvasScreenMatchMode::Shrink:
        return std::max(widthRatio, heightRatio);
    case CanvasScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Blending in log space keeps the result the same whichever ratio is taken as the base: half
    // way between a ratio of 2 and one of 0.5 is 1, not 1.25.
    const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    // Ratios 2 and 1 with a match of 0.5 have logs 1 and 0, blend to 0.5 and give about 1.41.
    const float logBlend = std::lerp(std::log2(widthRatio), std::log2(heightRatio), match);
    return std::exp2(logBlend);
}

Vector2 Canvas::CanvasSize(Vector2 screenSizePixels) const {
    return screenSizePixels / EffectiveScaleFactor(screenSizePixels);
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent so that this canvas does not find itself. A canvas above counts whether
    // or not it is enabled.
    for (const Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (t->GetGameObject().GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

void Canvas::OnEnable() {
    UiServer::Require(GetWorld(), "Canvas").AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Unlike OnEnable, accepts a world without a UiServer: there is then no list to leave.
    if (UiServer* server = GetWorld().FindServer<UiServer>()) {
        server->RemoveCanvas(*this);
    }
}

} // namespace pulley
