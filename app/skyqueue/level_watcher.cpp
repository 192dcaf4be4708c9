/*
 * Polls the game after each frame and turns what it sees into one LevelResult per level.
 * AfterFrame first notices a new level and opens a record, then fills that record once the level
 * has an outcome. The flag _currentEnded ties the two steps together: it says whether the last
 * record is complete, and so whether the next level closes that record or discards it.
 */
#include "app/skyqueue/level_watcher.h"

#include "engine/core/file_system.h"
#include "engine/core/world.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/progress/level.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace skyqueue {

namespace {

using Talvo::PrototypeTemplate::Demo::DemoGraph;

constexpr const char* kProgressFile = "proto_demo_data.data";
constexpr const char* kLevelKey = "Level_demo_level_level";

} // namespace

LevelWatcher::LevelWatcher(pulley::World& world, pulley::PersistentDataFolder dataFolder,
                           std::function<void(const LevelResult&)> onEnded)
    : _world(world)
    , _dataFolder(std::move(dataFolder))
    , _onEnded(std::move(onEnded)) {}

// A level counts as closed only once its successor has appeared, so with three records whose last
// has ended but not been replaced this gives 2.
std::size_t LevelWatcher::ClosedCount() const {
    return static_cast<std::size_t>(std::count_if(
        _levels.begin(), _levels.end(), [](const LevelResult& level) { return level.closed; }));
}

// Only the last record can be unfinished, because AfterFrame drops an unfinished one before adding
// another.
std::vector<LevelResult> LevelWatcher::EndedLevels() const {
    std::vector<LevelResult> ended(_levels.begin(), _levels.end());
    if (!_levels.empty() && !_currentEnded) {
        ended.pop_back();
    }
    return ended;
}

std::optional<std::int32_t> LevelWatcher::SavedLevel() const {
    try {
        const std::string text = _dataFolder.Files().ReadFile(_dataFolder.FilePath(kProgressFile));
        const auto json = nlohmann::json::parse(text);
        // The key is checked first because reading a missing key from a const JSON object is not
        // allowed.
        if (json.contains(kLevelKey) && json[kLevelKey].is_number_integer()) {
            return json[kLevelKey].get<std::int32_t>();
        }
    } catch (const std::exception&) {
        // No file yet, or one being replaced: reported as unknown.
    }
    return std::nullopt;
}

void LevelWatcher::AfterFrame() {
    if (!DemoGraph::IsInitDone()) {
        return;
    }
    auto& host = DemoGraph::DemoGameManager();
    LevelManager* level = host.CurrentLevel();
    // A null level between two levels neither opens nor closes a record.
    if (level != nullptr && _current != level) {
        if (!_levels.empty() && _currentEnded) {
            _levels.back().closed = true;
            // Read now rather than when the level ended, so the result holds the progress as it
            // stands when the next level is up.
            _levels.back().savedLevel = SavedLevel();
        } else if (!_levels.empty()) {
            _levels.pop_back(); // replaced before it ended (not by the flow): not a played level
        }
        _current = level;
        _currentEnded = false;
        // Play time counts from the frame on which the level was first seen.
        _currentStartSeconds = _world.GetClock().TimeAsDouble();
        LevelResult started;
        started.level = DemoGraph::Level().Level();
        started.templateId = host.TemplateIdFor(started.level);
        _levels.push_back(started);
    }
    // The _currentEnded test keeps a level that stays ended over many frames from being recorded
    // and announced again.
    if (level == nullptr || _currentEnded || !level->Ended()) {
        return;
    }
    LevelResult& result = _levels.back();
    result.won = *level->Ended() == LevelManager::Outcome::Won;
    // A lost level reports 0 stars whatever its score.
    result.stars = result.won ? level->Score() : 0;
    result.delivered = level->Validated;
    result.needed = level->ValidateCount;
    result.crowd = level->CharacterCount;
    result.seconds = _world.GetClock().TimeAsDouble() - _currentStartSeconds;
    for (const LiftManager* lift : level->Launcher().Lifts()) {
        result.liftFell = result.liftFell || (lift != nullptr && lift->HasFallen());
    }
    // Set before the callback, so a callback that asks for EndedLevels finds this level included.
    _currentEnded = true;
    if (_onEnded) {
        _onEnded(result);
    }
}

} // namespace skyqueue
