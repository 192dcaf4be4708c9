#include "app/skyqueue/game.h"

#include "app/skyqueue/autoplay.h"
#include "app/skyqueue/engine_setup.h"
#include "app/skyqueue/frontend.h"
#include "app/skyqueue/level_watcher.h"
#include "app/skyqueue/quiet_log.h"
#include "app/skyqueue/traffic_counter.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/data_folder.h"
#include "engine/core/file_system.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "event-kit/event_drain.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/template_graph.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <ostream>

namespace skyqueue {

namespace {

using Talvo::PrototypeTemplate::TemplateGraph;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

constexpr const char* kFirstScene = "first";
constexpr std::int64_t kDefaultHeadlessFrames = 600;
/// Game seconds a --levels run may spend on one level before it is called stuck.
constexpr double kLevelTimeLimitSeconds = 600.0;
/// The drain before exit: at most this much game time.
constexpr double kDrainLimitSeconds = 10.0;

/// The flow's start-up ran to its end on the first frame (a scene without the game has nothing
/// to start, which is fine).
bool GameStarted() {
    if (!DemoGraph::IsRegistered()) {
        return true;
    }
    return DemoGraph::IsInitDone() && DemoGraph::DemoFlowManager().IsStarted();
}

Talvo::Kit::EventKit::Drainable* Coordinator() {
    if (!TemplateGraph::IsRegistered() || !TemplateGraph::IsInitDone()) {
        return nullptr;
    }
    return dynamic_cast<Talvo::Kit::EventKit::Drainable*>(&TemplateGraph::GameCoordinator());
}

} // namespace

int RunGame(const Options& options, std::ostream& out, std::ostream& err, RunSummary* summary) {
    std::optional<QuietLog> quiet;
    if (options.quiet) {
        quiet.emplace();
    }
    pulley::FileSystem& files = pulley::DefaultFileSystem();

    pulley::Settings settings = pulley::Settings::Empty();
    std::optional<std::filesystem::path> settingsPath;
    std::filesystem::path dataFolder;
    try {
        settingsPath = pulley::Settings::ChoosePath(options.settings);
        if (settingsPath) {
            settings = pulley::Settings::LoadFile(files, *settingsPath);
        }
        dataFolder = pulley::ResolveDataFolder(options.dataDir);
        pulley::EnsureFolder(files, dataFolder);
    } catch (const std::exception& e) {
        err << "skyqueue: " << e.what() << '\n';
        return 2;
    }

    pulley::ComponentRegistry registry;
    RegisterEngineComponents(registry);
    pulley::ContentLibrary content(registry);
    try {
        content.LoadFolder(files, options.contentDir);
    } catch (const std::exception& e) {
        err << "skyqueue: " << e.what() << '\n';
        return 3;
    }

    pulley::World world(pulley::WorldSettings{options.seed});
    std::unique_ptr<Frontend> frontend;
    try {
        AddEngineServers(world, settings, options, files, dataFolder);
        LoadMaterials(world, files, options.contentDir);
        frontend = MakeFrontend(world, options);
    } catch (const std::exception& e) {
        err << "skyqueue: " << e.what() << '\n';
        return 4;
    }

    std::optional<AutoPlayer> player;
    if (options.autoplay) {
        player.emplace(world, frontend->Script(), PlayerSkill::FromSkill(options.skill),
                       options.seed);
    }
    LevelWatcher levels(world, pulley::PersistentDataFolder(files, dataFolder),
                        [&](const LevelResult& level) {
                            if (options.levels || options.autoplay) {
                                out << LevelLine(level) << '\n' << std::flush;
                            }
                        });
    TrafficCounter traffic(world);
    const auto stepFrame = [&] {
        if (player) {
            player->BeforeFrame();
        }
        frontend->StepFrame();
        levels.AfterFrame();
        traffic.AfterFrame();
    };

    pulley::BuildScene(world, content.GetScene(kFirstScene));
    const std::int64_t frames =
        options.screenshot
            ? options.screenshotFrame
            : options.frames.value_or(
                  frontend->HasWindow() || options.levels ? INT64_MAX : kDefaultHeadlessFrames);
    int exitCode = 0;
    for (std::int64_t frame = 0; frame < frames && !frontend->QuitRequested(); ++frame) {
        stepFrame();
        if (frame == 0 && !GameStarted()) {
            err << "skyqueue: the game did not start (its start-up error is in the log above)\n";
            exitCode = 6;
            break;
        }
        if (options.levels && levels.ClosedCount() >= static_cast<std::size_t>(*options.levels)) {
            break;
        }
        if (options.levels && !levels.Levels().empty() &&
            world.GetClock().TimeAsDouble() >
                kLevelTimeLimitSeconds * static_cast<double>(levels.Levels().size())) {
            err << fmt::format("skyqueue: level {} did not end within {:.0f} s of game time\n",
                               levels.Levels().back().level, kLevelTimeLimitSeconds);
            exitCode = 7;
            break;
        }
    }
    if (options.screenshot && !frontend->SaveScreenshot(*options.screenshot)) {
        err << "skyqueue: cannot write the screenshot " << *options.screenshot << '\n';
        return 5;
    }

    // The events of the run go to the network before the program ends (bounded).
    bool drained = true;
    if (Talvo::Kit::EventKit::Drainable* coordinator = Coordinator()) {
        const auto result = Talvo::Kit::EventKit::DrainEvents(*coordinator, world.GetClock(),
                                                              stepFrame, kDrainLimitSeconds);
        drained = result.idle;
    }

    RunSummary run;
    run.levels = levels.EndedLevels();
    run.frames = SummariseFrames(frontend->FrameMilliseconds());
    run.eventsSent = traffic.EventsSent();
    run.pingsSent = traffic.PingsSent();
    run.events = traffic.Events();
    run.drained = drained;

    out << fmt::format("skyqueue: {} run of scene '{}' (engine pulley-1.00.00, seed {}{})\n",
                       frontend->HasWindow() ? "window" : "headless", kFirstScene, options.seed,
                       options.autoplay ? fmt::format(", autoplay skill {:g}", options.skill) : "");
    out << fmt::format("  frames {}, game time {:.2f} s, objects {}, routines running {}\n",
                       world.GetClock().FrameCount(), world.GetClock().Time(), world.ObjectCount(),
                       world.Routines().RunningCount());
    if (!run.levels.empty()) {
        int won = 0;
        int stars = 0;
        for (const LevelResult& level : run.levels) {
            won += level.won ? 1 : 0;
            stars += level.stars;
        }
        out << fmt::format("  levels {}: {} won, {} lost, {} stars\n", run.levels.size(), won,
                           static_cast<int>(run.levels.size()) - won, stars);
    }
    out << fmt::format("  frame time ms: mean {:.3f}, p50 {:.3f}, p99 {:.3f}, max {:.3f}\n",
                       run.frames.meanMs, run.frames.p50Ms, run.frames.p99Ms, run.frames.maxMs);
    out << fmt::format("  events sent {}, pings sent {}{}\n", run.eventsSent, run.pingsSent,
                       drained ? "" : " (some events were kept in the event file for next time)");
    out << fmt::format("  data folder {}, settings {}\n", dataFolder.string(),
                       settingsPath ? settingsPath->string() : std::string("none"));

    if (options.report) {
        std::ofstream report(*options.report, std::ios::binary | std::ios::trunc);
        report << ReportJson(run) << '\n';
        if (!report) {
            err << "skyqueue: cannot write the report " << *options.report << '\n';
            exitCode = exitCode == 0 ? 8 : exitCode;
        }
    }
    if (summary != nullptr) {
        *summary = std::move(run);
    }
    return exitCode;
}

} // namespace skyqueue
