// GameSession: one running game, set up as the skyqueue program runs it: settings, the data
// folder, content, the world's servers, the frontend (window or headless), the first scene, and
// the watchers around the game (the built-in player, the level watcher, the traffic counter,
// the debug panel's sections). RunGame drives one to its end; tests drive one frame by frame.
//
//   GameSession session(options);           // throws StartError
//   while (!session.GetFrontend().QuitRequested()) session.StepFrame();
#pragma once

#include "app/skyqueue/autoplay.h"
#include "app/skyqueue/debug_sections.h"
#include "app/skyqueue/event_journal.h"
#include "app/skyqueue/frontend.h"
#include "app/skyqueue/level_watcher.h"
#include "app/skyqueue/options.h"
#include "app/skyqueue/quiet_log.h"
#include "app/skyqueue/traffic_counter.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/deferred_sync_file_system.h"
#include "engine/core/file_system.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace skyqueue {

/// A session that could not start: the program's exit code for it (exit_codes.h: bad input,
/// bad content, no backend, the game did not start) and a one-line reason.
class StartError : public std::runtime_error {
public:
    StartError(int exitCode, const std::string& message)
        : std::runtime_error(message)
        , _exitCode(exitCode) {}
    int ExitCode() const { return _exitCode; }

private:
    int _exitCode;
};

/// Makes a session's frontend; the default (empty) is MakeFrontend: a window, or the headless
/// loop. The web build's page makes its canvas.
using FrontendFactory =
    std::function<std::unique_ptr<Frontend>(pulley::World& world, const Options& options)>;

class GameSession {
public:
    /// The scene every session builds first (content/scenes/first.json).
    static constexpr const char* kFirstScene = "first";

    /// Sets everything up and builds the first scene (no frame runs yet). With a start level,
    /// the progress file is set first. `onLevelEnded` is told of each level as it ends.
    /// `dataFiles` reaches the data folder (the save, event and id files): the real file system,
    /// or in tests and benchmarks one that fails or counts operations; settings and content are
    /// always read from the real one. `makeFrontend` makes the frontend (see FrontendFactory).
    /// Throws StartError.
    explicit GameSession(const Options& options,
                         std::function<void(const LevelResult&)> onLevelEnded = {},
                         pulley::FileSystem& dataFiles = pulley::DefaultFileSystem(),
                         const FrontendFactory& makeFrontend = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// One frame: the player decides, the frontend runs the world's frame, the data folder's
    /// syncs of the frame are made (DeferredSyncFileSystem: by the end of the frame in which a
    /// file was replaced, its new content is durable), the watchers look.
    void StepFrame();
    /// From now on the built-in player decides nothing more (what it has already scheduled still
    /// happens): an end window waiting for its screenshot stays up, untapped.
    void HoldPlayer() { _playerHeld = true; }

    pulley::World& GetWorld() { return _world; }
    Frontend& GetFrontend() { return *_frontend; }
    const LevelWatcher& Levels() const { return *_levels; }
    const TrafficCounter& Traffic() const { return *_traffic; }
    /// The debug panel's game sections, or nullptr without a panel.
    const DebugSections* Sections() const { return _sections ? &*_sections : nullptr; }
    const std::filesystem::path& DataFolder() const { return _setup.dataFolder; }
    const std::optional<std::filesystem::path>& SettingsPath() const { return _setup.settingsPath; }

private:
    struct Setup {
        pulley::Settings settings;
        std::optional<std::filesystem::path> settingsPath;
        std::filesystem::path dataFolder;
        std::shared_ptr<EventJournal> journal;
    };
    /// Reads the settings, makes the data folder, opens the event journal and applies the start
    /// level.
    static Setup Prepare(const Options& options, pulley::FileSystem& dataFiles);

    // Built in this order and destroyed in reverse: the watchers and the frontend go before the
    // world does, the world before the content its objects were built from, and the data files
    // (whose last syncs are made then) after everything that writes them.
    std::unique_ptr<QuietLog> _quiet;
    pulley::DeferredSyncFileSystem _dataFiles;
    Setup _setup;
    pulley::ComponentRegistry _registry;
    pulley::ContentLibrary _content;
    pulley::World _world;
    std::unique_ptr<Frontend> _frontend;
    std::optional<AutoPlayer> _player;
    bool _playerHeld = false;
    std::optional<LevelWatcher> _levels;
    std::optional<TrafficCounter> _traffic;
    std::optional<DebugSections> _sections;
};

} // namespace skyqueue
