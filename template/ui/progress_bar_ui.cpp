/*
 * Drives a level's progress bar: three fill layers moved by tweens, a percentage text, and stars
 * lit by routines. SetStars prepares a level by placing the marks, unlighting the stars and
 * spreading them; SetProgression then compares the delivered count with those marks and moves the
 * fills. The fill tweens carry their image as target, which is how a later call finds them to
 * complete or kill. The sliders and stars are paired by index throughout.
 */
#include "template/ui/progress_bar_ui.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_layout.h"
#include "template/ui/star_mark_layout.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Talvo::PrototypeTemplate {

void ProgressBarUI::Describe(pulley::FieldTable<ProgressBarUI>& fields) {
    fields.Field("_rect", &ProgressBarUI::_rect)
        .Field("_progressionImage", &ProgressBarUI::_progressionImage)
        .Field("_transparentImageFill", &ProgressBarUI::_transparentImageFill)
        .Field("_transparentImageEmpty", &ProgressBarUI::_transparentImageEmpty)
        .Field("_progressionText", &ProgressBarUI::_progressionText)
        .Field("_starSliders", &ProgressBarUI::_starSliders)
        .Field("_stars", &ProgressBarUI::_stars)
        .Field("_starDisabled", &ProgressBarUI::_starDisabled)
        .Field("_starEnable", &ProgressBarUI::_starEnable)
        .Field("_starSizeCurve", &ProgressBarUI::_starSizeCurve)
        .Field("_starRotationCurve", &ProgressBarUI::_starRotationCurve);
}

std::string ProgressBarUI::PercentageText(float progression) {
    // The product is taken in 32-bit floats, as the bar stores its progression. std::round
    // rounds halves away from zero; adding 0 turns -0 into 0.
    const float percent = progression * 100.0f;
    // A progression of -0.001 gives -0.1, which rounds to -0; the added 0 makes it print "0%" and
    // not "-0%".
    return fmt::format("{:.0f}%", static_cast<double>(std::round(percent)) + 0.0);
}

std::vector<pulley::Image*> ProgressBarUI::FillImages() const {
    // SetProgression pairs this order with its targets by index, so the empty layer has to stay
    // last. All three references are dereferenced and must be set.
    return {&*_progressionImage, &*_transparentImageFill, &*_transparentImageEmpty};
}

void ProgressBarUI::SetFills(float progression) {
    _progressionImage->SetFillAmount(progression);
    _transparentImageFill->SetFillAmount(progression);
    // The empty layer covers what the other two leave: at 0.3 they fill 0.3 and it fills 0.7.
    _transparentImageEmpty->SetFillAmount(1.0f - progression);
}

void ProgressBarUI::SetProgessionRaw(float progression) {
    pulley::TweenServer& tweens = GetWorld().GetServer<pulley::TweenServer>();
    // Killed before the fills are set, or a tween still running would overwrite them on its next
    // step.
    for (pulley::Image* image : FillImages()) {
        tweens.KillByTarget(*image);
    }
    SetFills(progression);
    _progressionText->SetText(PercentageText(progression));
}

void ProgressBarUI::SetProgression(float progression, float absoluteProgression) {
    if (progression == 0.0f) {
        SetProgessionRaw(0.0f);
        return;
    }
    // With marks 10, 20 and 30 and a count of 20, only the first star lights: 20 is not above its
    // own mark.
    for (std::size_t i = 0; i < _starSliders.size(); ++i) {
        if (absoluteProgression > _starSliders[i]->Value()) {
            StartRoutine(EnableStar(_stars.at(i)));
        }
    }
    pulley::TweenServer& tweens = GetWorld().GetServer<pulley::TweenServer>();
    // Completing puts each fill on its previous target, so the new tween starts from there and no
    // two tweens write to one image. A bar halfway from 0.2 to 0.4 jumps to 0.4 before it moves
    // on.
    for (pulley::Image* image : FillImages()) {
        tweens.CompleteByTarget(*image);
    }
    const float targets[] = {progression, progression, 1.0f - progression};
    const std::vector<pulley::Image*> images = FillImages();
    for (std::size_t i = 0; i < images.size(); ++i) {
        pulley::Image* image = images[i];
        tweens
            .To<float>([image] { return image->FillAmount(); },
                       [image](float amount) { image->SetFillAmount(amount); }, targets[i],
                       kFillSeconds)
            .SetEase(pulley::Ease::Linear)
            .SetTarget(*image);
    }
    _progressionText->SetText(PercentageText(progression));
}

void ProgressBarUI::SetStars(float maxValue, float slider1, float slider2, float slider3) {
    // Maxima first, so that a new mark is not clamped by the previous level's maximum.
    for (const auto& slider : _starSliders) {
        slider->SetMaxValue(maxValue);
    }
    const float marks[] = {slider1, slider2, slider3};
    // A missing slider throws here, when the maxima and any earlier marks are already written but
    // the stars have not been touched.
    for (std::size_t i = 0; i < 3; ++i) {
        pulley::Log::Debug(fmt::format("{}", marks[i]));
        _starSliders.at(i)->SetValue(marks[i]);
    }
    for (const auto& star : _stars) {
        star->SetColor(pulley::Color(1.0f));
        star->CrossFadeColor(_starDisabled, kStarResetSeconds, true, true);
    }
    // Last, because the spreading reads normalized values, which depend on both the maxima and the
    // marks set above.
    SpreadStars();
}

void ProgressBarUI::SpreadStars() {
    const pulley::Canvas* canvas = pulley::FindRootCanvas(_rect->GetTransform());
    if (canvas == nullptr) {
        return;
    }
    // Canvas units do not depend on the screen for a bar that is not stretched; the canvas's own
    // reference size stands in for it.
    const pulley::Vector2 screen = canvas->ReferenceResolution();
    const float barWidth = _rect->LocalRect(screen).size.x;
    std::vector<float> marks;
    std::vector<pulley::RectTransform*> rects;
    float widest = 0.0f;
    // Stops at the shorter list, so a slider without a star, or a star without a slider, takes no
    // part in the spreading.
    for (std::size_t i = 0; i < _starSliders.size() && i < _stars.size(); ++i) {
        pulley::RectTransform* rect = _stars[i]->GetRectTransform();
        if (rect == nullptr) {
            return;
        }
        // The mark's distance along the bar in canvas units: a normalized 0.75 on a bar 400 wide
        // is 300.
        marks.push_back(_starSliders[i]->NormalizedValue() * barWidth);
        rects.push_back(rect);
        widest = std::max(widest, rect->LocalRect(screen).size.x);
    }
    // The range is inset by half the widest star so that a star at either end stays on the bar.
    // With a bar 400 wide and stars 40 wide, centres are 48 apart within 20 to 380: marks at 300
    // and 320 crowd each other and go to 286 and 334 around their mean of 310.
    const std::vector<float> centres =
        SpreadApart(marks, widest + kStarGap, widest * 0.5f, barWidth - widest * 0.5f);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Only the difference is written, as the handle already carries the star to its mark. In
        // the example above the offsets are -14 and 14; an uncrowded star gets 0, which also
        // clears a shift left by an earlier level.
        rects[i]->SetAnchoredPositionX(centres[i] - marks[i]);
    }
}

// The reference is taken by value so that the coroutine keeps its own copy; the routine outlives
// the call that started it.
pulley::Routine ProgressBarUI::EnableStar(pulley::Ref<pulley::Image> star) {
    star->CrossFadeColor(_starEnable, kStarFadeSeconds, true, true);
    const float duration = kStarPopSeconds;
    float elapsed = 0.0f;
    while (true) {
        // Looked up again on each pass, since the image may be destroyed while the routine waits
        // for the next frame.
        pulley::Image* image = star.Get();
        if (image == nullptr) {
            co_return; // the star went with its window
        }
        const float t = elapsed / duration;
        pulley::Transform& transform = image->GetTransform();
        transform.SetLocalEulerAngles(pulley::Vector3(0.0f, 0.0f, _starRotationCurve.Evaluate(t)));
        transform.SetLocalScale(pulley::Vector3(_starSizeCurve.Evaluate(t)));
        co_await pulley::NextFrame();
        // Time is added after the wait, so the first step applies the curves at 0. With frames of
        // 0.25 s they are read at 0, 0.25, 0.5 and 0.75, and the routine then ends.
        elapsed += GetClock().DeltaTime();
        if (elapsed >= duration) {
            co_return;
        }
    }
}

} // namespace Talvo::PrototypeTemplate
