// The world's servers as a run of the game configures them from its options and settings.
#pragma once

#include "app/skyqueue/options.h"
#include "engine/core/clock.h"
#include "engine/core/file_system.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "template/coordination/game_coordinator_impl.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace skyqueue {

/// Adds the servers to a fresh world. The animation server comes before the render server so
/// trails see animated placement; the network pump may wait one fixed delta per frame for
/// sockets so time limits keep their meaning against real servers. The prototype platform keeps
/// the save folder (`dataFolder` through `files`, which must outlive the world) and the build's
/// keys and endpoints from `settings`, and hands the game coordinator `coordinator`. Under
/// fixed-delta stepping the events' UTC time stamps follow the engine's clock (unless
/// `coordinator` brings a clock of its own: UtcClockOfTheEngine from the moment of this call), so
/// a run is reproducible to its time stamps; paced to real time they read the system clock. Sounds
/// are read from the content folder's sounds/ through `files`.
void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options, pulley::FileSystem& files,
                      const std::filesystem::path& dataFolder,
                      Talvo::PrototypeTemplate::GameCoordinatorPlatform coordinator = {});

/// A UTC clock that reads `start` (down to a whole millisecond) plus the real time since start-up
/// of `clock` (sampled at each frame's start; under fixed-delta stepping it advances by the
/// delta). `clock` must outlive it.
std::function<std::chrono::system_clock::time_point()>
UtcClockOfTheEngine(const pulley::Clock& clock, std::chrono::system_clock::time_point start);

} // namespace skyqueue
