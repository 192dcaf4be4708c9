// LevelProgressUI: the level numbers on either side of the progress bar, bound to the level
// counter.
//
// The counter's levels start at 0, so level 0 reads "1" on the left and "2" on the right. A
// change of level rewrites both numbers and shows the counter's stored progression at once;
// every progression notification moves the bar and lights the stars it has passed.
//
// Authored fields: "_rect" (RectTransform; the level window slides it), "_currentLevelText" and
// "_nextLevelText" (DisplayUI), "_progressBar" (ProgressBarUI).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"

#include <cstdint>

namespace pulley {
class RectTransform;
}

namespace Talvo::PrototypeTemplate {

class DisplayUI;
class ILevel;
class ProgressBarUI;

class LevelProgressUI : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<LevelProgressUI>& fields);

    const pulley::Ref<pulley::RectTransform>& Rect() const { return _rect; }

    /// Binds to `level` (not owned): writes the numbers and the stored progression, then follows
    /// the counter's progression and level changes, in this order. Throws NullArgumentError
    /// ("Object is null") for nullptr, before anything changes.
    void Init(ILevel* level);

private:
    void SetTexts();
    void LevelChanged(std::int32_t level);
    void UpdateProgression(float progression, float absoluteProgression);

    pulley::Ref<pulley::RectTransform> _rect;
    pulley::Ref<DisplayUI> _currentLevelText;
    pulley::Ref<DisplayUI> _nextLevelText;
    pulley::Ref<ProgressBarUI> _progressBar;
    ILevel* _level = nullptr;
};

} // namespace Talvo::PrototypeTemplate
