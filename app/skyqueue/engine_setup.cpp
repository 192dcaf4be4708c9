/*
 * Turns a run's options into network settings and, for runs not paced to real time, an event clock
 * driven by the engine, then passes these on to the game's own server setup.
 */
#include "app/skyqueue/engine_setup.h"

#include "engine/core/clock.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/net/net_server.h"
#include "template/coordination/game_coordinator_constants.h"
#include "template/flow/game_world.h"

#include <chrono>

namespace skyqueue {

std::function<std::chrono::system_clock::time_point()>
UtcClockOfTheEngine(const pulley::Clock& clock, std::chrono::system_clock::time_point start) {
    // From a whole millisecond, so stamps in milliseconds differ exactly as the engine's times
    // do whatever the start's fraction: two runs then differ by their start alone.
    start = std::chrono::floor<std::chrono::milliseconds>(start);
    // The start is captured by value and the clock by reference. Each call adds the whole elapsed
    // time to the same start, so rounding does not build up: 1.5 s after a start of 12:00:00.000
    // it reads 12:00:01.500.
    return [&clock, start] {
        const std::chrono::duration<double> sinceStart(clock.RealtimeSinceStartup());
        return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceStart);
    };
}

void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options, pulley::FileSystem& files,
                      const std::filesystem::path& dataFolder,
                      Talvo::PrototypeTemplate::GameCoordinatorPlatform coordinator) {
    pulley::NetSettings net;
    net.reachable = !options.offline;
    // A paced run gets no waiting time, so sockets do not hold up its frames; a stepped run with a
    // delta of 0.02 may wait up to 0.02 s.
    net.maxWaitPerFrameSeconds = options.realtime ? 0.0 : options.fixedDeltaSeconds;
    // This must come before coordinator is moved from below.
    if (!options.realtime && !coordinator.utcNow) {
        coordinator.utcNow =
            UtcClockOfTheEngine(world.GetClock(), std::chrono::system_clock::now());
    }
    Talvo::PrototypeTemplate::AddGameServers(
        world, settings, net, pulley::PersistentDataFolder(files, dataFolder),
        Talvo::PrototypeTemplate::GameCoordinatorConstants::FromSettings(settings),
        std::move(coordinator), Talvo::PrototypeTemplate::GameSoundsIn(files, options.contentDir));
}

} // namespace skyqueue
