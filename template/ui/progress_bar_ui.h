// ProgressBarUI: the level window's bar: a fill with two translucent layers, the percentage, and
// three star marks that light up with a pop when the delivered characters pass them.
//
// The percentage is progression x 100 rounded to a whole number, halves away from zero, then
// "%": 0.5 shows "50%", 0.426 shows "43%", 1 shows "100%".
//
// Star marks are sliders whose value is the mark in delivered characters and whose maximum is the
// level's character count; their handles carry the stars. Nothing records which stars are lit:
// every SetProgression restarts the lighting animation of every star whose mark has been passed
// (strictly), and an earlier animation on the same star runs on to its own end.
//
// The stars are drawn over their marks' handles; where two marks lie closer than a star is wide
// (plus kStarGap), SetStars moves the stars' anchored x apart as little as that needs, keeping
// the row on the bar (star_mark_layout.h), so a star never hides another.
//
// Lighting animation (a routine on this component, one step per frame): a 0.5 s unscaled colour
// cross-fade to _starEnable, then for elapsed scaled time t from 0 while t < 1 s: local rotation
// (0, 0, _starRotationCurve(t)) degrees and uniform local scale _starSizeCurve(t). The curves'
// values at 1 are never applied.
//
// Authored fields: "_rect", "_progressionImage", "_transparentImageFill",
// "_transparentImageEmpty", "_progressionText", "_starSliders" (three used), "_stars" (as many as
// sliders), "_starDisabled", "_starEnable" (colours), "_starSizeCurve", "_starRotationCurve".
// Needs a TweenServer and a UiServer in the world.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/types.h"

#include <string>
#include <vector>

namespace pulley {
class Image;
class Label;
class RectTransform;
class Slider;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class ProgressBarUI : public pulley::Behaviour {
public:
    /// Seconds of the fill tweens of SetProgression.
    static constexpr float kFillSeconds = 0.1f;
    /// Seconds of the unlit colour fade of SetStars.
    static constexpr float kStarResetSeconds = 0.1f;
    /// Seconds of a star's colour fade and of its pop.
    static constexpr float kStarFadeSeconds = 0.5f;
    static constexpr float kStarPopSeconds = 1.0f;
    /// Canvas units kept clear between two stars.
    static constexpr float kStarGap = 8.0f;

    static void Describe(pulley::FieldTable<ProgressBarUI>& fields);

    const pulley::Ref<pulley::RectTransform>& Rect() const { return _rect; }

    /// Shows `progression` (0..1) at once: running fill tweens are killed where they stand, the
    /// fills are set and the percentage written. No star is touched.
    void SetProgessionRaw(float progression);
    /// Animates the bar to `progression` over 0.1 s (linear) after completing the fill tweens
    /// still running, writes the percentage at once, and lights every star whose mark
    /// `absoluteProgression` (delivered characters) is above. A progression of exactly 0 is
    /// SetProgessionRaw(0) and lights nothing. Throws std::out_of_range when there are fewer star
    /// images than sliders (after lighting the stars it could).
    void SetProgression(float progression, float absoluteProgression);
    /// Sets every slider's maximum to `maxValue`, then the three marks (each logged to the debug
    /// log first; the sliders clamp them), then unlights every star: white at once, fading to
    /// _starDisabled over 0.1 s of unscaled time; the stars are spread apart where their marks
    /// crowd them (see the header comment). Throws std::out_of_range with fewer than three
    /// sliders.
    void SetStars(float maxValue, float slider1, float slider2, float slider3);

    /// "{0:0}%" of progression x 100: "43%" for 0.426.
    static std::string PercentageText(float progression);

private:
    pulley::Routine EnableStar(pulley::Ref<pulley::Image> star);
    void SpreadStars();
    void SetFills(float progression);
    std::vector<pulley::Image*> FillImages() const;

    pulley::Ref<pulley::RectTransform> _rect;
    pulley::Ref<pulley::Image> _progressionImage;
    pulley::Ref<pulley::Image> _transparentImageFill;
    pulley::Ref<pulley::Image> _transparentImageEmpty;
    pulley::Ref<pulley::Label> _progressionText;
    std::vector<pulley::Ref<pulley::Slider>> _starSliders;
    std::vector<pulley::Ref<pulley::Image>> _stars;
    pulley::Color _starDisabled{0.35f, 0.35f, 0.35f, 0.6f};
    pulley::Color _starEnable{1.0f, 0.84f, 0.25f, 1.0f};
    /// A pop that overshoots and settles back to full size.
    pulley::AnimationCurve _starSizeCurve{{{0.0f, 1.0f, 0.0f, 0.0f},
                                           {0.25f, 1.5f, 0.0f, 0.0f},
                                           {0.6f, 0.9f, 0.0f, 0.0f},
                                           {1.0f, 1.0f, 0.0f, 0.0f}}};
    /// A full turn that eases out.
    pulley::AnimationCurve _starRotationCurve{
        {{0.0f, 0.0f, 0.0f, 720.0f}, {1.0f, 360.0f, 0.0f, 0.0f}}};
};

} // namespace Talvo::PrototypeTemplate
