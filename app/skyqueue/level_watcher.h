// LevelWatcher: follows the levels of a run from outside the game, for the per-level lines and
// the report: which template each level number built, how it ended, and what the progress file
// held once its end window had closed.
#pragma once

#include "app/skyqueue/run_summary.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/ref.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace pulley {
class World;
}

class LevelManager;

namespace skyqueue {

class LevelWatcher {
public:
    /// `onEnded` is told of each level as soon as it has ended (its end window is then up).
    LevelWatcher(pulley::World& world, pulley::PersistentDataFolder dataFolder,
                 std::function<void(const LevelResult&)> onEnded = {});

    /// Looks at the game after a frame.
    void AfterFrame();

    /// Every level built so far; the last one may still be playing.
    const std::vector<LevelResult>& Levels() const { return _levels; }
    /// Levels whose end window has closed.
    std::size_t ClosedCount() const;
    /// Levels that have ended (won or lost).
    std::vector<LevelResult> EndedLevels() const;

private:
    /// The level number in the progress file, or nullopt when it cannot be read.
    std::optional<std::int32_t> SavedLevel() const;

    pulley::World& _world;
    pulley::PersistentDataFolder _dataFolder;
    std::function<void(const LevelResult&)> _onEnded;
    pulley::Ref<LevelManager> _current;
    std::vector<LevelResult> _levels;
    bool _currentEnded = false;
    double _currentStartSeconds = 0.0;
};

} // namespace skyqueue
