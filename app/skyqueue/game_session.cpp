/*
 * Builds a running game in dependency order and steps it frame by frame. Prepare handles settings,
 * data folder, journal and saved level while the members are being initialised; the constructor
 * body then loads content, adds servers and materials, makes the frontend, attaches the player and
 * watchers, and builds the first scene. Each stage has its own try block, so a failure becomes a
 * StartError with that stage's exit code. StepFrame keeps a fixed order between player, frontend,
 * file syncs and watchers.
 */
#include "app/skyqueue/game_session.h"

#include "app/skyqueue/engine_setup.h"
#include "app/skyqueue/exit_codes.h"
#include "app/skyqueue/start_level.h"
#include "engine/core/content_error.h"
#include "engine/core/data_folder.h"
#include "engine/core/file_system.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/template.h"
#include "template/flow/game_world.h"

#include <cmath>

namespace skyqueue {

GameSession::Setup GameSession::Prepare(const Options& options, pulley::FileSystem& dataFiles) {
    // The command line refuses these already; a caller filling Options itself gets the same.
    if (!options.realtime &&
        !(std::isfinite(options.fixedDeltaSeconds) && options.fixedDeltaSeconds > 0.0)) {
        throw StartError(exit_codes::kBadInput, "--fixed-dt needs a positive number of seconds");
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(options.skill >= 0.0 && options.skill <= 1.0)) {
        throw StartError(exit_codes::kBadInput, "--skill is a number from 0 to 1");
    }
    try {
        Setup setup{
            pulley::Settings::Empty(), pulley::Settings::ChoosePath(options.settings), {}, nullptr};
        if (setup.settingsPath) {
            setup.settings =
                pulley::Settings::LoadFile(pulley::DefaultFileSystem(), *setup.settingsPath);
        }
        setup.dataFolder = pulley::ResolveDataFolder(options.dataDir);
        // The folder has to exist before the start level is written into it below.
        pulley::EnsureFolder(dataFiles, setup.dataFolder);
        if (options.eventJournal) {
            setup.journal = std::make_shared<EventJournal>(*options.eventJournal);
        }
        if (options.startLevel) {
            // The option counts levels from 1 and the progress file from 0: start level 5 is saved
            // as 4.
            WriteSavedLevel(pulley::PersistentDataFolder(dataFiles, setup.dataFolder),
                            *options.startLevel - 1);
        }
        return setup;
    } catch (const std::exception& e) {
        throw StartError(exit_codes::kBadInput, e.what());
    }
}

// _dataFiles is initialised before _setup, so Prepare already writes through the session's
// deferred-sync layer rather than the caller's file system.
GameSession::GameSession(const Options& options,
                         std::function<void(const LevelResult&)> onLevelEnded,
                         pulley::FileSystem& dataFiles, const FrontendFactory& makeFrontend)
    : _quiet(options.quiet ? std::make_unique<QuietLog>() : nullptr)
    , _dataFiles(dataFiles)
    , _setup(Prepare(options, _dataFiles))
    , _content(_registry)
    , _world(pulley::WorldSettings{options.seed}) {
    pulley::FileSystem& files = pulley::DefaultFileSystem();
    Talvo::PrototypeTemplate::RegisterGameTypes(_registry);
    try {
        _content.LoadFolder(files, options.contentDir);
    } catch (const std::exception& e) {
        throw StartError(exit_codes::kBadContent, e.what());
    }
    try {
        Talvo::PrototypeTemplate::GameCoordinatorPlatform coordinator;
        if (_setup.journal) {
            // The lambda holds its own shared_ptr, so the journal lives as long as the callback
            // does.
            coordinator.eventJournal =
                [journal = _setup.journal](const Talvo::Kit::EventKit::Event& event) {
                    journal->Append(event);
                };
        }
        AddEngineServers(_world, _setup.settings, options, _dataFiles, _setup.dataFolder,
                         std::move(coordinator));
    } catch (const pulley::SettingsError& e) { // a setting of the wrong type
        // This handler must stay ahead of the general one, which would report a bad setting as a
        // missing backend.
        throw StartError(exit_codes::kBadInput, e.what());
    } catch (const std::exception& e) {
        throw StartError(exit_codes::kNoBackend, e.what());
    }
    try {
        Talvo::PrototypeTemplate::LoadGameMaterials(_world, files, options.contentDir);
    } catch (const std::exception& e) { // a material file that is bad or cannot be read
        throw StartError(exit_codes::kBadContent, e.what());
    }
    try {
        // An empty factory tests false and selects MakeFrontend.
        _frontend = makeFrontend ? makeFrontend(_world, options) : MakeFrontend(_world, options);
    } catch (const std::exception& e) {
        throw StartError(exit_codes::kNoBackend, e.what());
    }
    // The player writes its input into the frontend's script, so the frontend must exist first.
    if (options.autoplay) {
        _player.emplace(_world, _frontend->Script(), PlayerSkill::FromSkill(options.skill),
                        options.seed);
    }
    _levels.emplace(_world, pulley::PersistentDataFolder(_dataFiles, _setup.dataFolder),
                    std::move(onLevelEnded));
    _traffic.emplace(_world);
    // The sections refer to *_traffic, which is why the counter is created just before.
    if (pulley::DebugPanel* panel = _frontend->Panel()) {
        _sections.emplace(_world, *panel, *_traffic);
    }
    // Kept outside the try block so that looking up the scene and building it can fail with
    // different exit codes.
    const pulley::Template* first = nullptr;
    try {
        first = &_content.GetScene(kFirstScene);
    } catch (const pulley::ContentError&) {
        throw StartError(exit_codes::kBadContent, "the content folder '" + options.contentDir +
                                                      "' has no scene '" + kFirstScene +
                                                      "' (scenes/" + kFirstScene + ".json)");
    }
    try {
        pulley::BuildScene(_world, *first);
    } catch (const pulley::ContentError& e) {
        throw StartError(exit_codes::kBadContent, e.what());
    } catch (const std::exception& e) {
        throw StartError(exit_codes::kGameDidNotStart, e.what());
    }
}

GameSession::~GameSession() = default;

// Input is decided before the frame that consumes it. Syncs come before the watchers, so a level
// callback runs only after the frame's replaced files have been synced.
void GameSession::StepFrame() {
    if (_player && !_playerHeld) {
        _player->BeforeFrame();
    }
    _frontend->StepFrame();
    _dataFiles.SyncMarkedFolders();
    _levels->AfterFrame();
    _traffic->AfterFrame();
    if (_sections) {
        _sections->AfterFrame();
    }
}

} // namespace skyqueue
