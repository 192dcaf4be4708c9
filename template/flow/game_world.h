// What every world of the game is made of, shared by the program, its tests and benchmarks so
// they cannot drift apart: the component types content may use, the servers in the order
// their phase work must run, and the shared materials.
#pragma once

#include "engine/audio/audio_server.h"
#include "engine/core/component_registry.h"
#include "engine/core/file_system.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/net/net_server.h"
#include "template/coordination/game_coordinator_constants.h"
#include "template/coordination/game_coordinator_impl.h"

#include <filesystem>

namespace Talvo::PrototypeTemplate {

/// Registers every component type content may use: the engine's (render, physics, animation,
/// interface), the prototype layer's and the lift game's.
void RegisterGameTypes(pulley::ComponentRegistry& registry);

/// Adds the game's servers to a fresh world: input, network (`net`), physics, tweens,
/// animation, render, interface, device and advertising identifier (both reading `settings`),
/// audio (`audio`: where its sounds are read; by default none, every sound silent), debug
/// options, and the prototype platform with the save folder, the build's keys and endpoints and
/// what the game coordinator is given (`coordinator`: its SDKs and clocks). The animation server
/// comes before the render server so trails see animated placement. `settings` and the file
/// systems of the folder and of `audio` must outlive the world.
void AddGameServers(pulley::World& world, const pulley::Settings& settings, pulley::NetSettings net,
                    pulley::PersistentDataFolder dataFolder, GameCoordinatorConstants constants,
                    GameCoordinatorPlatform coordinator = {},
                    pulley::AudioServerDefinition audio = {});

/// Where a game run reads its sounds: "<contentFolder>/sounds" through `files`.
pulley::AudioServerDefinition GameSoundsIn(pulley::FileSystem& files,
                                           const std::filesystem::path& contentFolder);

/// Loads every materials/*.json of `contentFolder` (in name order) into the world's render
/// server; renderers resolve their materials when they wake, so call it before the first scene.
/// A missing folder loads nothing. Throws ContentError for a bad file, FileError when one cannot
/// be read.
void LoadGameMaterials(pulley::World& world, pulley::FileSystem& files,
                       const std::filesystem::path& contentFolder);

} // namespace Talvo::PrototypeTemplate
