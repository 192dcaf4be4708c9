#include "app/skyqueue/options.h"

#include <CLI/CLI.hpp>

#ifndef SKYQUEUE_CONTENT_DIR
#define SKYQUEUE_CONTENT_DIR "content"
#endif

namespace skyqueue {

std::optional<Options> ParseOptions(int argc, const char* const* argv, int& exitCode) {
    Options options;
    options.contentDir = SKYQUEUE_CONTENT_DIR;
    CLI::App app{"Sky Queue: hold a side of the screen, fill the lift, do not break the glass."};
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_option("--frames", options.frames, "Stop after this many frames")
        ->check(CLI::PositiveNumber);
    auto* fixed = app.add_option("--fixed-dt", options.fixedDeltaSeconds,
                                 "Seconds of game time per frame (default 1/60)")
                      ->check(CLI::Range(1e-4, 1.0));
    app.add_flag("--realtime", options.realtime, "Pace frames to the wall clock")->excludes(fixed);
    app.add_option("--seed", options.seed, "Seed of the game's random numbers");
    app.add_option("--data-dir", options.dataDir,
                   "Folder of save files (default $XDG_DATA_HOME/skyqueue or "
                   "~/.local/share/skyqueue)");
    app.add_option("--settings", options.settings,
                   "Settings file (JSON); default $SKYQUEUE_SETTINGS, else none");
    app.add_option("--content", options.contentDir, "Content folder")->capture_default_str();
    app.add_flag("--offline", options.offline, "The platform reports no network");
    app.add_option("--screenshot", options.screenshot,
                   "Write a PNG of frame --at-frame, then end the run (needs a display)");
    app.add_option("--at-frame", options.screenshotFrame, "Frame of the screenshot (default 120)")
        ->check(CLI::PositiveNumber);
    app.add_flag("--autoplay", options.autoplay,
                 "The built-in player plays (through the pointer, like a person)");
    app.add_option("--levels", options.levels,
                   "End the run once N levels have been played to their end window's close")
        ->check(CLI::PositiveNumber);
    app.add_option("--report", options.report,
                   "Write a JSON summary (levels, frame times, events and pings sent)");
    app.add_option("--skill", options.skill,
                   "The built-in player's skill: 1 skilled (default), 0 careless")
        ->check(CLI::Range(0.0, 1.0));
    app.add_flag("--quiet", options.quiet, "Show only warnings and errors of the game's log");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    exitCode = 0;
    return options;
}

} // namespace skyqueue
