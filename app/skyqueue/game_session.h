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
#include "app/skyqueue/frontend.h"
#include "app/skyqueue/level_watcher.h"
#include "app/skyqueue/options.h"
#include "app/skyqueue/quiet_log.h"
#include "app/skyqueue/traffic_counter.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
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

/// A session that could not start: the program's exit code for it (2 settings or data folder,
/// 3 content, 4 servers or frontend) and a one-line reason.
class StartError : public std::runtime_error {
public:
    StartError(int exitCode, const std::string& message)
        : std::runtime_error(message)
        , _exitCode(exitCode) {}
    int ExitCode() const { return _exitCode; }

private:
    int _exitCode;
};

/// What a platform gives a session beyond the desktop's defaults (the web build's page).
struct SessionPlatform {
    /// The file layer of the settings, the data folder and the content; nullptr: the process's.
    /// Must outlive the session.
    pulley::FileSystem* files = nullptr;
    /// Makes the frontend; empty: MakeFrontend (a window, or the headless loop).
    std::function<std::unique_ptr<Frontend>(pulley::World&, const Options&)> makeFrontend;
};

class GameSession {
public:
    /// The scene every session builds first (content/scenes/first.json).
    static constexpr const char* kFirstScene = "first";

    /// Sets everything up and builds the first scene (no frame runs yet). With a start level,
    /// the progress file is set first. `onLevelEnded` is told of each level as it ends. Throws
    /// StartError.
    explicit GameSession(const Options& options,
                         std::function<void(const LevelResult&)> onLevelEnded = {},
                         SessionPlatform platform = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// One frame: the player decides, the frontend runs the world's frame, the watchers look.
    void StepFrame();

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
    };
    /// Reads the settings, makes the data folder and applies the start level.
    static Setup Prepare(const Options& options, pulley::FileSystem& files);

    // Built in this order and destroyed in reverse: the watchers and the frontend go before the
    // world does, the world before the content its objects were built from.
    std::unique_ptr<QuietLog> _quiet;
    pulley::FileSystem& _files;
    Setup _setup;
    pulley::ComponentRegistry _registry;
    pulley::ContentLibrary _content;
    pulley::World _world;
    std::unique_ptr<Frontend> _frontend;
    std::optional<AutoPlayer> _player;
    std::optional<LevelWatcher> _levels;
    std::optional<TrafficCounter> _traffic;
    std::optional<DebugSections> _sections;
};

} // namespace skyqueue
