// DemoGameManager: puts the level to be played into the scene.
//
// The authored list of level templates is indexed by the level counter's number modulo its
// length (level 0 the first template; past the end the list starts again). Each Reset sends the
// previous level object off (LevelOut) and creates a copy of the selected template at its own
// placement, starts its entry (LevelIn) and sets the level window's star marks: maximum
// CharacterCount, mark k = ScoreLimits[k] x (CharacterCount - ValidateCount) + ValidateCount.
// The level's completion reports (LevelManager::OnCharactersValidated) become the level
// counter's progression: min(1, reached / total), with `reached` as the absolute value.
//
// Life cycle: Init once (subscribes to the completion event), then any number of Reset. The
// subscription ends when this component is destroyed, so a later level never reaches a freed
// manager.
//
// Authored fields: "_levels" (level template ids, each with a LevelManager on its root),
// "_progressBarUI" (the level window's ProgressBarUI).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/notification.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LevelManager;

namespace Talvo::PrototypeTemplate {
class ProgressBarUI;
}

namespace Talvo::PrototypeTemplate::Demo {

class DemoGameManager : public pulley::Behaviour {
public:
    DemoGameManager();
    ~DemoGameManager() override;

    static void Describe(pulley::FieldTable<DemoGameManager>& fields);

    /// Subscribes OnCharacterValidated to LevelManager::OnCharactersValidated. Throws
    /// std::logic_error on a second call (one subscription per manager).
    void Init();
    /// Sends the current level object off, if it still exists, then spawns the level of the
    /// current level number. Throws std::out_of_range when the list is empty (no level is
    /// built), std::logic_error for an empty entry.
    void Reset();
    /// The completion subscriber: delivered so far, needed to win (unused), the level's total.
    void OnCharacterValidated(float completionReached, float completionGoal, float completionTotal);

    /// The level object created last, or nullptr (before the first Reset, or once removed).
    LevelManager* CurrentLevel() const;
    /// The template index the level number `level` selects (level modulo the list's length).
    /// Throws std::out_of_range for an empty list, std::invalid_argument for a negative level.
    std::size_t TemplateIndexFor(std::int32_t level) const;
    /// The id of the template the level number `level` selects; empty when the list is empty, the
    /// level negative or the selected reference unset.
    std::string TemplateIdFor(std::int32_t level) const;
    const std::vector<pulley::TemplateRef<LevelManager>>& Levels() const { return _levels; }

protected:
    void OnDestroy() override;

private:
    void SpawnLevel();

    std::vector<pulley::TemplateRef<LevelManager>> _levels;
    pulley::Ref<ProgressBarUI> _progressBarUI;
    pulley::Ref<LevelManager> _level;
    std::optional<pulley::SubscriptionId> _subscription;
};

} // namespace Talvo::PrototypeTemplate::Demo
