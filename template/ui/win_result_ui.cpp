/*
 * Plays a level's result in one routine that lights the earned stars and counts the diamonds from
 * a single elapsed time. Show replaces the previous routine with a new ShowCR, which on each frame
 * works out the scale of the stars already started and, through CountAt, the number, then writes
 * them with SetStar and SetCount. Scales and count come from the elapsed time and not from the
 * last frame's values, so a long frame skips steps without delaying the end.
 */
#include "template/ui/win_result_ui.h"

#include "engine/core/clock.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

namespace Talvo::PrototypeTemplate {

void WinResultUI::Describe(pulley::FieldTable<WinResultUI>& fields) {
    fields.Field("_stars", &WinResultUI::_stars)
        .Field("_amountText", &WinResultUI::_amountText)
        .Field("_amountSuffix", &WinResultUI::_amountSuffix)
        .Field("_starIntervalSeconds", &WinResultUI::_starIntervalSeconds)
        .Field("_starPopSeconds", &WinResultUI::_starPopSeconds)
        .Field("_starPopCurve", &WinResultUI::_starPopCurve)
        .Field("_countDelaySeconds", &WinResultUI::_countDelaySeconds)
        .Field("_countSeconds", &WinResultUI::_countSeconds);
}

void WinResultUI::Show(int stars, int diamonds) {
    if (_routine) {
        StopRoutine(*_routine);
    }
    _routine = StartRoutine(ShowCR(std::clamp(stars, 0, 3), std::max(diamonds, 0)));
}

// With the default times and 12 diamonds, 0.9 s gives t = 0.55 and 6.6, shown as 6; from 1.35 s on
// the result is exactly 12.
int WinResultUI::CountAt(double elapsedSeconds, int diamonds) const {
    const double t = elapsedSeconds - _countDelaySeconds;
    if (t <= 0.0) {
        return 0;
    }
    if (_countSeconds <= 0.0f || t >= _countSeconds) {
        return diamonds;
    }
    return static_cast<int>(std::floor(static_cast<double>(diamonds) * t / _countSeconds));
}

std::string WinResultUI::AmountText(int count) const {
    return "+" + std::to_string(count) + _amountSuffix;
}

void WinResultUI::SetStar(std::size_t index, bool lit, float scale) {
    if (index >= _stars.size()) {
        return;
    }
    if (pulley::Image* star = _stars[index].Get()) {
        star->SetRendererAlpha(lit ? 1.0f : 0.0f);
        star->GetTransform().SetLocalScale(pulley::Vector3(lit ? scale : 0.0f));
    }
}

void WinResultUI::SetCount(int count) {
    if (count == _count) {
        return;
    }
    _count = count;
    if (pulley::Label* label = _amountText.Get()) {
        label->SetText(AmountText(count));
    }
}

pulley::Routine WinResultUI::ShowCR(int stars, int diamonds) {
    _starsShown = 0;
    // No real count is negative, so the first SetCount writes the label even when the count is 0.
    _count = -1;
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        SetStar(i, false, 0.0f);
    }
    double elapsed = 0.0;
    while (true) {
        bool popping = false;
        for (int i = 0; i < stars; ++i) {
            const double since = elapsed - static_cast<double>(i) * _starIntervalSeconds;
            if (since < 0.0) {
                break;
            }
            _starsShown = std::max(_starsShown, i + 1);
            const bool done = _starPopSeconds <= 0.0f || since >= _starPopSeconds;
            const float scale =
                done ? 1.0f : _starPopCurve.Evaluate(static_cast<float>(since / _starPopSeconds));
            popping = popping || !done;
            SetStar(static_cast<std::size_t>(i), true, scale);
        }
        SetCount(CountAt(elapsed, diamonds));
        // With the default times three stars settle at 1.4 s, after the count's 1.35 s; with 0
        // stars and 0 diamonds the first pass ends here without waiting for a frame.
        if (_starsShown == stars && !popping && _count == diamonds) {
            co_return;
        }
        co_await pulley::NextFrame();
        elapsed += GetClock().DeltaTime();
    }
}

} // namespace Talvo::PrototypeTemplate
