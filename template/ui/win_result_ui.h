// WinResultUI: what the win window says about the level just won: the stars earned, filling one
// by one, and the diamonds gained, counting up.
//
// Show(stars, diamonds) starts over: every star unlit (hidden, scale 0) and the count at "+0".
// Then, in scaled time from the call, star i (0-based) of the first `stars` pops in at
// i x _starIntervalSeconds (the rhythm of the camera's star effects, so each burst goes off with
// its star): it turns visible and takes scale _starPopCurve(t / _starPopSeconds) for
// t < _starPopSeconds, then 1. The unearned stars stay unlit over their empty outlines. The count
// runs from 0 to `diamonds` over _countSeconds starting at _countDelaySeconds, in whole steps,
// and always ends on the exact amount; it reads "+12" followed by _amountSuffix (the diamond
// sprite tag). A new Show stops the previous one.
//
// Authored fields: "_stars" (the three lit-star Images, left to right), "_amountText" (Label),
// "_amountSuffix" (text after the number), "_starIntervalSeconds" (0.5), "_starPopSeconds"
// (0.4), "_starPopCurve" (scale over 0..1; default a pop that overshoots to 1.3 and settles at
// 1), "_countDelaySeconds" (0.35), "_countSeconds" (1.0).
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <optional>
#include <string>
#include <vector>

namespace pulley {
class Image;
class Label;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class WinResultUI : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<WinResultUI>& fields);

    /// See the header comment. `stars` is clamped into 0..3, `diamonds` to 0 and up.
    void Show(int stars, int diamonds);

    /// The count the label shows `elapsedSeconds` after Show, counting to `diamonds`.
    int CountAt(double elapsedSeconds, int diamonds) const;
    /// "+12" and the suffix.
    std::string AmountText(int count) const;

    /// Stars shown lit so far, and whether the whole result has been shown.
    int StarsShown() const { return _starsShown; }
    bool Finished() const { return !_routine || !_routine->IsRunning(); }
    float StarIntervalSeconds() const { return _starIntervalSeconds; }

private:
    pulley::Routine ShowCR(int stars, int diamonds);
    void SetStar(std::size_t index, bool lit, float scale);
    void SetCount(int count);

    std::vector<pulley::Ref<pulley::Image>> _stars;
    pulley::Ref<pulley::Label> _amountText;
    std::string _amountSuffix;
    float _starIntervalSeconds = 0.5f;
    float _starPopSeconds = 0.4f;
    pulley::AnimationCurve _starPopCurve{{{0.0f, 0.0f, 0.0f, 6.0f},
                                          {0.45f, 1.3f, 0.0f, 0.0f},
                                          {0.75f, 0.92f, 0.0f, 0.0f},
                                          {1.0f, 1.0f, 0.0f, 0.0f}}};
    float _countDelaySeconds = 0.35f;
    float _countSeconds = 1.0f;

    std::optional<pulley::RoutineHandle> _routine;
    int _starsShown = 0;
    int _count = -1;
};

} // namespace Talvo::PrototypeTemplate
