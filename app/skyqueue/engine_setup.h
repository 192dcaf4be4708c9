// What every run of the game needs before its first scene: the component types content may use,
// and the world's servers in the order their phase work must run.
#pragma once

#include "app/skyqueue/options.h"
#include "engine/core/component_registry.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"

namespace skyqueue {

/// Registers every component type content may use: the engine's (render, physics, animation,
/// interface) and the prototype layer's.
void RegisterEngineComponents(pulley::ComponentRegistry& registry);

/// Adds the servers to a fresh world. The animation server comes before the render server so
/// trails see animated placement; the network pump may wait one fixed delta per frame for
/// sockets so time limits keep their meaning against real servers.
void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options);

} // namespace skyqueue
