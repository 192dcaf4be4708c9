// Graphic: the base of everything drawn on a canvas (images, labels), with its colour fades.
//
// Two colours are kept, as canvas renderers do: Color() is the graphic's own (authored) colour,
// and RendererColor() is a multiplier, white by default, that only the fades and the rendered
// alpha calls change. What is drawn is their product, with the alpha further multiplied by the
// canvas groups above (DisplayedColor()). So a window can fade its images in and out without
// losing their authored colours.
//
// Fade life cycle: CrossFadeColor / CrossFadeAlpha start a fade from the current renderer colour
// (a running fade is replaced and never resumes) -> it advances in the Tweens phase of every frame
// from then on, the frame it starts in included when started before that phase, by the unscaled
// delta when ignoreTimeScale is set and by the scaled delta otherwise (a time scale of 0 freezes
// it) -> finished when the elapsed time reaches the duration (the target is then set exactly).
// A fade with a duration of 0 or less, or started while the object is inactive in the hierarchy,
// jumps to its end at once. Deactivating the object stops a running fade where it is (for a
// switched-off graphic, when a frame finds the object inactive); switching off only the graphic
// does not. Setting the renderer colour directly does not stop a fade: its next step overwrites
// it. Timed fades need a UiServer in the world.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/types.h"

#include <optional>

namespace pulley {

class RectTransform;

class Graphic : public Behaviour {
public:
    static void Describe(FieldTable<Graphic>& fields);

    /// The graphic's own colour. Default opaque white. Throws std::invalid_argument for
    /// non-finite channels.
    Color GetColor() const { return _color; }
    void SetColor(Color color);

    /// Whether the pointer can hit this graphic. Default true.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    /// The fade multiplier (white by default); see the header comment.
    Color RendererColor() const { return _rendererColor; }
    void SetRendererColor(Color color);
    float RendererAlpha() const { return _rendererColor.a; }
    void SetRendererAlpha(float alpha);

    /// Color() times RendererColor(), channel by channel, with the alpha also multiplied by the
    /// canvas groups' effective alpha.
    Color DisplayedColor() const;

    /// Fades the renderer colour to `target` over durationSeconds. useAlpha and useRgb choose the
    /// channels that move (the others keep their values from the start of the fade); with
    /// neither, nothing happens. When the chosen channels already hold the target, a running fade
    /// is stopped and nothing starts. Throws std::invalid_argument for a NaN duration or a
    /// non-finite colour, std::logic_error for a timed fade in a world without a UiServer.
    void CrossFadeColor(Color target, float durationSeconds, bool ignoreTimeScale, bool useAlpha,
                        bool useRgb = true);
    /// Fades the renderer alpha alone to `alpha` (see CrossFadeColor).
    void CrossFadeAlpha(float alpha, float durationSeconds, bool ignoreTimeScale);

    /// A fade is running.
    bool IsFading() const { return _fade.has_value(); }

    /// The RectTransform on this object, or nullptr (the graphic then fills its parent).
    RectTransform* GetRectTransform() const;

protected:
    void OnDisable() override;

private:
    friend class UiServer;

    enum class FadeChannels { Rgba, Rgb, Alpha };
    struct Fade {
        Color start;
        Color target;
        FadeChannels channels;
        double durationSeconds;
        double elapsedSeconds;
        bool ignoreTimeScale;
    };

    /// One frame of the running fade; returns whether it still runs afterwards.
    bool AdvanceFade(double scaledDeltaSeconds, double unscaledDeltaSeconds);
    static Color FadeValue(const Fade& fade, float progress);

    Color _color{1.0f};
    bool _raycastTarget = true;
    Color _rendererColor{1.0f};
    std::optional<Fade> _fade;
    bool _inFadeList = false; // listed by the UiServer for advancing
};

} // namespace pulley
