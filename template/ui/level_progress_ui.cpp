#include "template/ui/level_progress_ui.h"

#include "base-kit/Utils/precondition.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/level.h"
#include "template/ui/display_ui.h"
#include "template/ui/progress_bar_ui.h"

#include <fmt/format.h>

#include <cstdint>

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void LevelProgressUI::Describe(pulley::FieldTable<LevelProgressUI>& fields) {
    fields.Field("_rect", &LevelProgressUI::_rect)
        .Field("_currentLevelText", &LevelProgressUI::_currentLevelText)
        .Field("_nextLevelText", &LevelProgressUI::_nextLevelText)
        .Field("_progressBar", &LevelProgressUI::_progressBar);
}

void LevelProgressUI::Init(ILevel* level) {
    Precondition::CheckNotNull(level);
    _level = level;
    SetTexts();
    // The counter outlives scenes: a display removed with its window is simply skipped.
    pulley::Ref<LevelProgressUI> self(this);
    _level->SubscribeOnProgressionChanged([self](float progression, float absolute) {
        if (LevelProgressUI* ui = self.Get()) {
            ui->UpdateProgression(progression, absolute);
        }
    });
    _level->SubscribeOnLevelChanged([self](std::int32_t changed) {
        if (LevelProgressUI* ui = self.Get()) {
            ui->LevelChanged(changed);
        }
    });
}

void LevelProgressUI::SetTexts() {
    // In 64 bits: the counter stops at the top of the 32-bit range, and the player's numbers
    // above it are still the next ones, not negative.
    const std::int64_t level = _level->Level();
    _currentLevelText->SetDisplay(fmt::format("{0}", level + 1));
    _nextLevelText->SetDisplay(fmt::format("{0}", level + 2));
    _progressBar->SetProgessionRaw(_level->Progression());
}

// The argument is ignored because SetTexts reads the counter, which must therefore hold the new
// level before it raises the event.
void LevelProgressUI::LevelChanged(std::int32_t /*level*/) {
    SetTexts();
}

void LevelProgressUI::UpdateProgression(float progression, float absoluteProgression) {
    // The first value moves the fills and the percentage; the second is compared with the star
    // marks.
    _progressBar->SetProgression(progression, absoluteProgression);
}

} // namespace Talvo::PrototypeTemplate
