#include "app/skyqueue/game_session.h"

#include "app/skyqueue/engine_setup.h"
#include "app/skyqueue/start_level.h"
#include "engine/core/data_folder.h"
#include "engine/core/file_system.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/template.h"
#include "template/flow/game_world.h"

namespace skyqueue {

GameSession::Setup GameSession::Prepare(const Options& options, pulley::FileSystem& files) {
    try {
        Setup setup{pulley::Settings::Empty(), pulley::Settings::ChoosePath(options.settings), {}};
        if (setup.settingsPath) {
            setup.settings = pulley::Settings::LoadFile(files, *setup.settingsPath);
        }
        setup.dataFolder = pulley::ResolveDataFolder(options.dataDir);
        pulley::EnsureFolder(files, setup.dataFolder);
        if (options.startLevel) {
            WriteSavedLevel(pulley::PersistentDataFolder(files, setup.dataFolder),
                            *options.startLevel - 1);
        }
        return setup;
    } catch (const std::exception& e) {
        throw StartError(2, e.what());
    }
}

GameSession::GameSession(const Options& options,
                         std::function<void(const LevelResult&)> onLevelEnded,
                         SessionPlatform platform)
    : _quiet(options.quiet ? std::make_unique<QuietLog>() : nullptr)
    , _files(platform.files != nullptr ? *platform.files : pulley::DefaultFileSystem())
    , _setup(Prepare(options, _files))
    , _content(_registry)
    , _world(pulley::WorldSettings{options.seed}) {
    pulley::FileSystem& files = _files;
    Talvo::PrototypeTemplate::RegisterGameTypes(_registry);
    try {
        _content.LoadFolder(files, options.contentDir);
    } catch (const std::exception& e) {
        throw StartError(3, e.what());
    }
    try {
        AddEngineServers(_world, _setup.settings, options, files, _setup.dataFolder);
        Talvo::PrototypeTemplate::LoadGameMaterials(_world, files, options.contentDir);
        _frontend = platform.makeFrontend ? platform.makeFrontend(_world, options)
                                          : MakeFrontend(_world, options);
    } catch (const std::exception& e) {
        throw StartError(4, e.what());
    }
    if (options.autoplay) {
        _player.emplace(_world, _frontend->Script(), PlayerSkill::FromSkill(options.skill),
                        options.seed);
    }
    _levels.emplace(_world, pulley::PersistentDataFolder(files, _setup.dataFolder),
                    std::move(onLevelEnded));
    _traffic.emplace(_world);
    if (pulley::DebugPanel* panel = _frontend->Panel()) {
        _sections.emplace(_world, *panel, *_traffic);
    }
    pulley::BuildScene(_world, _content.GetScene(kFirstScene));
}

GameSession::~GameSession() = default;

void GameSession::StepFrame() {
    if (_player) {
        _player->BeforeFrame();
    }
    _frontend->StepFrame();
    _levels->AfterFrame();
    _traffic->AfterFrame();
    if (_sections) {
        _sections->AfterFrame();
    }
}

} // namespace skyqueue
