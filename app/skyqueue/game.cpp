#include "app/skyqueue/game.h"

#include "app/skyqueue/engine_setup.h"
#include "app/skyqueue/frontend.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/data_folder.h"
#include "engine/core/file_system.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <ostream>

namespace skyqueue {

namespace {

constexpr const char* kFirstScene = "first";
constexpr std::int64_t kDefaultHeadlessFrames = 600;

struct FrameFigures {
    double mean = 0, p50 = 0, p99 = 0, max = 0;
};

FrameFigures Summarise(std::vector<double> milliseconds) {
    FrameFigures figures;
    if (milliseconds.empty()) {
        return figures;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    auto at = [&](double q) {
        return milliseconds[static_cast<std::size_t>(q *
                                                     static_cast<double>(milliseconds.size() - 1))];
    };
    figures.mean = std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0) /
                   static_cast<double>(milliseconds.size());
    figures.p50 = at(0.5);
    figures.p99 = at(0.99);
    figures.max = milliseconds.back();
    return figures;
}

} // namespace

int RunGame(const Options& options, std::ostream& out, std::ostream& err) {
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
        AddEngineServers(world, settings, options);
        frontend = MakeFrontend(world, options);
    } catch (const std::exception& e) {
        err << "skyqueue: " << e.what() << '\n';
        return 4;
    }

    pulley::BuildScene(world, content.GetScene(kFirstScene));
    const std::int64_t frames =
        options.screenshot
            ? options.screenshotFrame
            : options.frames.value_or(frontend->HasWindow() ? INT64_MAX : kDefaultHeadlessFrames);
    for (std::int64_t frame = 0; frame < frames && !frontend->QuitRequested(); ++frame) {
        frontend->StepFrame();
    }
    if (options.screenshot && !frontend->SaveScreenshot(*options.screenshot)) {
        err << "skyqueue: cannot write the screenshot " << *options.screenshot << '\n';
        return 5;
    }

    const FrameFigures figures = Summarise(frontend->FrameMilliseconds());
    out << fmt::format("skyqueue: {} run of scene '{}' (engine pulley-1.00.00, seed {})\n",
                       frontend->HasWindow() ? "window" : "headless", kFirstScene, options.seed);
    out << fmt::format("  frames {}, game time {:.2f} s, objects {}, routines running {}\n",
                       world.GetClock().FrameCount(), world.GetClock().Time(), world.ObjectCount(),
                       world.Routines().RunningCount());
    out << fmt::format("  frame time ms: mean {:.3f}, p50 {:.3f}, p99 {:.3f}, max {:.3f}\n",
                       figures.mean, figures.p50, figures.p99, figures.max);
    out << fmt::format("  data folder {}, settings {}\n", dataFolder.string(),
                       settingsPath ? settingsPath->string() : std::string("none"));
    out << "  the lift game is not in this build yet: the engine steps the first scene\n";
    return 0;
}

} // namespace skyqueue
