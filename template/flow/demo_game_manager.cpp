/*
 * Turns the level counter's number into a level object in the world, and that level's completion
 * reports back into progression on the same counter. Reset drives the spawning side and needs
 * DemoGraph to be initialised, because SpawnLevel asks it for the level number. The reporting side
 * runs through the static event that Init hooks up, while _level links one Reset to the next.
 */
#include "template/flow/demo_game_manager.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "game/level_manager.h"
#include "template/flow/demo_graph.h"
#include "template/progress/level.h"
#include "template/ui/progress_bar_ui.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate::Demo {

DemoGameManager::DemoGameManager() = default;
DemoGameManager::~DemoGameManager() = default;

void DemoGameManager::Describe(pulley::FieldTable<DemoGameManager>& fields) {
    fields.Field("_levels", &DemoGameManager::_levels)
        .Field("_progressBarUI", &DemoGameManager::_progressBarUI);
}

void DemoGameManager::Init() {
    if (_subscription) {
        throw std::logic_error("DemoGameManager already Init");
    }
    _subscription = LevelManager::OnCharactersValidated.Subscribe(
        [this](float completionReached, float completionGoal, float completionTotal) {
            OnCharacterValidated(completionReached, completionGoal, completionTotal);
        });
}

void DemoGameManager::OnDestroy() {
    // The event is static and outlives every scene: a freed manager must not stay subscribed.
    if (_subscription) {
        LevelManager::OnCharactersValidated.Unsubscribe(*_subscription);
        _subscription.reset();
    }
}

void DemoGameManager::Reset() {
    if (LevelManager* previous = _level.Get()) {
        previous->LevelOut();
    }
    SpawnLevel();
}

std::size_t DemoGameManager::TemplateIndexFor(std::int32_t level) const {
    if (_levels.empty()) {
        throw std::out_of_range("DemoGameManager: the level list is empty");
    }
    // Checked before the cast, since -1 converted to size_t becomes a huge value whose remainder
    // would be a valid but meaningless index.
    if (level < 0) {
        throw std::invalid_argument("DemoGameManager: negative level number " +
                                    std::to_string(level));
    }
    // With three templates, levels 0 to 6 give 0, 1, 2, 0, 1, 2, 0.
    return static_cast<std::size_t>(level) % _levels.size();
}

std::string DemoGameManager::TemplateIdFor(std::int32_t level) const {
    // Covers the two cases in which TemplateIndexFor throws, so this query answers with an empty
    // string instead.
    if (_levels.empty() || level < 0) {
        return {};
    }
    const auto& chosen = _levels[TemplateIndexFor(level)];
    return chosen ? chosen->Id() : std::string();
}

void DemoGameManager::SpawnLevel() {
    const std::size_t index = TemplateIndexFor(DemoGraph::Level().Level());
    LevelManager& level = pulley::Instantiate(GetWorld(), _levels[index]);
    // Stored before LevelIn, so CurrentLevel already answers with the new level while its entry
    // starts.
    _level = level;
    level.LevelIn();

    // Marks in delivered characters, on a bar as long as the crowd.
    const float maximum = static_cast<float>(level.CharacterCount);
    const float span = static_cast<float>(level.CharacterCount - level.ValidateCount);
    const float validate = static_cast<float>(level.ValidateCount);
    const auto& limits = level.ScoreLimits;
    if (limits.size() < 3) {
        throw std::out_of_range("DemoGameManager: a level needs three ScoreLimits");
    }
    // With CharacterCount 20, ValidateCount 10 and limits 0, 0.5 and 1, span is 10 and the marks
    // land at 10, 15 and 20.
    _progressBarUI->SetStars(maximum, limits[0] * span + validate, limits[1] * span + validate,
                             limits[2] * span + validate);
}

void DemoGameManager::OnCharacterValidated(float completionReached, float, float completionTotal) {
    // 15 of 20 gives 0.75; 24 of 20 is capped at 1, while the uncapped 24 is still passed on.
    const float progression = std::min(1.0f, completionReached / completionTotal);
    DemoGraph::Level().SetProgression(progression, completionReached);
}

LevelManager* DemoGameManager::CurrentLevel() const {
    return _level.Get();
}

} // namespace Talvo::PrototypeTemplate::Demo
