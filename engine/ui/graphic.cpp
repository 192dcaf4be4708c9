/*
 * Keeps a graphic's authored colour apart from its renderer colour and moves the latter through
 * timed fades. CrossFadeColor either finishes at once or stores a Fade and lists the graphic with
 * the UiServer, a friend that can then call AdvanceFade. Both paths get their colours from
 * FadeValue. An empty _fade means nothing is running, even while the graphic is still listed.
 */
#include "engine/ui/graphic.h"

#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/detail/ui_checks.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_server.h"

#include <cmath>
#include <stdexcept>

namespace pulley {

void Graphic::Describe(FieldTable<Graphic>& fields) {
    fields.Field("_color", &Graphic::_color).Field("_raycastTarget", &Graphic::_raycastTarget);
}

void Graphic::SetColor(Color color) {
    detail::RequireFinite(color, "Graphic colour");
    _color = color;
}

void Graphic::SetRendererColor(Color color) {
    detail::RequireFinite(color, "Graphic renderer colour");
    _rendererColor = color;
}

void Graphic::SetRendererAlpha(float alpha) {
    detail::RequireFinite(alpha, "Graphic renderer alpha");
    _rendererColor.a = alpha;
}

Color Graphic::DisplayedColor() const {
    // A colour alpha of 0.8, a renderer alpha of 0.5 and a group alpha of 0.5 display as 0.2.
    Color color = _color * _rendererColor;
    color.a *= CanvasGroup::Effective(GetGameObject()).alpha;
    return color;
}

void Graphic::CrossFadeColor(Color target, float durationSeconds, bool ignoreTimeScale,
                             bool useAlpha, bool useRgb) {
    detail::RequireFinite(target, "Cross-fade target colour");
    if (std::isnan(durationSeconds)) {
        throw std::invalid_argument("Cross-fade duration must not be NaN");
    }
    if (!useAlpha && !useRgb) {
        return;
    }
    const FadeChannels channels = useAlpha && useRgb ? FadeChannels::Rgba
                                  : useRgb           ? FadeChannels::Rgb
                                                     : FadeChannels::Alpha;
    // Channels the fade does not move count as done, so a difference in them alone starts nothing.
    const bool rgbDone = channels == FadeChannels::Alpha ||
                         (_rendererColor.r == target.r && _rendererColor.g == target.g &&
                          _rendererColor.b == target.b);
    const bool alphaDone = channels == FadeChannels::Rgb || _rendererColor.a == target.a;
    if (rgbDone && alphaDone) {
        _fade.reset();
        return;
    }
    Fade fade{_rendererColor, target, channels, durationSeconds, 0.0, ignoreTimeScale};
    // Handling durations of 0 or less here also keeps AdvanceFade from dividing by zero.
    if (durationSeconds <= 0.0f || !GetGameObject().ActiveInHierarchy()) {
        _fade.reset();
        _rendererColor = FadeValue(fade, 1.0f);
        return;
    }
    // Required before any state changes, so that if this throws, a fade already running is left
    // intact.
    UiServer& server = UiServer::Require(GetWorld(), "A timed cross-fade");
    _fade = fade;
    // A fade that replaces another reuses the existing entry; listing the graphic twice would
    // advance it twice per frame.
    if (!_inFadeList) {
        _inFadeList = true;
        server.AddFading(*this);
    }
}

void Graphic::CrossFadeAlpha(float alpha, float durationSeconds, bool ignoreTimeScale) {
    // The white channels are placeholders: with useRgb false they are neither compared nor
    // applied.
    CrossFadeColor(Color(1.0f, 1.0f, 1.0f, alpha), durationSeconds, ignoreTimeScale, true, false);
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::OnDisable() {
    // Deactivation stops a fade, as it stops the object's routines; a graphic merely switched off
    // keeps fading so that it reappears with the colour it would have had.
    if (!GetGameObject().ActiveInHierarchy()) {
        _fade.reset();
    }
}

bool Graphic::AdvanceFade(double scaledDeltaSeconds, double unscaledDeltaSeconds) {
    if (!_fade) {
        return false;
    }
    if (!GetGameObject().ActiveInHierarchy()) {
        _fade.reset();
        return false;
    }
    Fade& fade = *_fade;
    fade.elapsedSeconds += fade.ignoreTimeScale ? unscaledDeltaSeconds : scaledDeltaSeconds;
    const bool done = fade.elapsedSeconds >= fade.durationSeconds;
    // With a duration of 0.5 s, 0.25 s elapsed gives a progress of 0.5.
    const float progress =
        done ? 1.0f : Clamp01(static_cast<float>(fade.elapsedSeconds / fade.durationSeconds));
    // Must come before the reset below, since `fade` refers into _fade.
    _rendererColor = FadeValue(fade, progress);
    if (done) {
        _fade.reset();
    }
    return !done;
}

Color Graphic::FadeValue(const Fade& fade, float progress) {
    // Returns the target itself at the end, so that CrossFadeColor's exact comparisons recognise a
    // finished fade.
    Color value = progress >= 1.0f ? fade.target : glm::mix(fade.start, fade.target, progress);
    if (fade.channels == FadeChannels::Alpha) {
        // Unmoved channels come from the fade's start, so a direct change to them during the fade
        // is overwritten at the next step.
        value = Color(fade.start.r, fade.start.g, fade.start.b, value.a);
    } else if (fade.channels == FadeChannels::Rgb) {
        value.a = fade.start.a;
    }
    return value;
}

} // namespace pulley
