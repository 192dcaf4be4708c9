// What every run of the game needs before its first scene: the component types content may use,
// the world's servers in the order their phase work must run, and the shared materials.
#pragma once

#include "app/skyqueue/options.h"
#include "engine/core/component_registry.h"
#include "engine/core/file_system.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"

#include <filesystem>

namespace skyqueue {

/// Registers every component type content may use: the engine's (render, physics, animation,
/// interface), the prototype layer's and the lift game's.
void RegisterEngineComponents(pulley::ComponentRegistry& registry);

/// Adds the servers to a fresh world. The animation server comes before the render server so
/// trails see animated placement; the network pump may wait one fixed delta per frame for
/// sockets so time limits keep their meaning against real servers. The prototype platform keeps
/// the save folder (`dataFolder` through `files`, which must outlive the world) and the build's
/// keys and endpoints from `settings`.
void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options, pulley::FileSystem& files,
                      const std::filesystem::path& dataFolder);

/// Loads every content/materials/*.json of `contentFolder` (in name order) into the world's
/// render server; renderers resolve their materials when they wake, so call it before the first
/// scene. Throws ContentError for a bad file, FileError when one cannot be read.
void LoadMaterials(pulley::World& world, pulley::FileSystem& files,
                   const std::filesystem::path& contentFolder);

} // namespace skyqueue
