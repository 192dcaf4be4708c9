// Canvas: a screen-space overlay on which UI objects are drawn, with its own scaling.
//
// A Canvas with no Canvas above it is a root canvas: it covers the whole screen, whatever its
// RectTransform or Transform say. A Canvas below another one is drawn inside it, in hierarchy
// order (its sort order is not used); switching it off hides its subtree.
// Switching a canvas off (SetEnabled(false)) hides everything on it from drawing and from
// pointer hits. Needs a UiServer in the world (see ui_server.h).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/types.h"

#include <array>
#include <string_view>

namespace pulley {

enum class CanvasScaleMode {
    /// One canvas unit is ScaleFactor() pixels on every screen.
    ConstantPixelSize,
    /// Canvas units follow the screen's size against the reference resolution.
    ScaleWithScreenSize,
};
constexpr std::array<std::string_view, 2> EnumNames(CanvasScaleMode) {
    return {"ConstantPixelSize", "ScaleWithScreenSize"};
}

enum class CanvasScreenMatchMode {
    /// Blends the width and height ratios logarithmically by MatchWidthOrHeight().
    MatchWidthOrHeight,
    /// The smaller ratio: the whole reference area stays visible.
    Expand,
    /// The larger ratio: the reference area fills the screen and may be cropped.
    Shrink,
};
constexpr std::array<std::string_view, 3> EnumNames(CanvasScreenMatchMode) {
    return {"MatchWidthOrHeight", "Expand", "Shrink"};
}

class Canvas : public Behaviour {
public:
    static void Describe(FieldTable<Canvas>& fields);

    /// Root canvases draw in ascending sort order (higher on top); equal orders draw in
    /// hierarchy order. Default 0.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    /// Default ScaleWithScreenSize.
    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }

    /// The screen size the layout was authored for, in pixels. Default 1080 x 1920 (portrait).
    /// Throws std::invalid_argument unless both sides are finite and > 0.
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 pixels);

    /// Default MatchWidthOrHeight.
    CanvasScreenMatchMode ScreenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(CanvasScreenMatchMode mode) { _screenMatchMode = mode; }

    /// 0 follows the width, 1 the height, values between blend them. Default 0. Throws
    /// std::invalid_argument outside 0..1.
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);

    /// Pixels per canvas unit under ConstantPixelSize. Default 1. Throws std::invalid_argument
    /// unless finite and > 0.
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor);

    /// Pixels per canvas unit on a screen of this size. Authored values out of range, and a
    /// screen with a side of 0, give 1.
    float EffectiveScaleFactor(Vector2 screenSizePixels) const;
    /// The canvas's size in canvas units: the screen divided by the effective scale factor.
    Vector2 CanvasSize(Vector2 screenSizePixels) const;

    /// No Canvas on any parent.
    bool IsRootCanvas() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int _sortOrder = 0;
    CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    CanvasScreenMatchMode _screenMatchMode = CanvasScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.0f;
    float _scaleFactor = 1.0f;
};

} // namespace pulley
