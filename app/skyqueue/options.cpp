/*
 * Turns argv into an Options value with CLI11. Options are bound to fields that already hold their
 * defaults, so one that is not given leaves its field alone. Validators refuse bad text during the
 * parse, which lets the code after it convert the moment and the window size, both bound as text,
 * without an error path of its own. An empty result means there is nothing to run, and exitCode
 * then says why.
 */
#include "app/skyqueue/options.h"

#include "app/skyqueue/exit_codes.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <ostream>

#ifndef SKYQUEUE_CONTENT_DIR
#define SKYQUEUE_CONTENT_DIR "content"
#endif

namespace skyqueue {

namespace {

/// The largest window side accepted, in points.
constexpr int kMaxWindowSide = 8192;

// CLI11 takes an empty string from a validator as acceptance and other text as the error message.
// The parsed Moment is dropped here; ParseOptions parses the text again once the whole command
// line has passed.
CLI::Validator MomentValidator() {
    return CLI::Validator(
        [](const std::string& text) {
            return ParseMoment(text) ? std::string() : "expected one of " + MomentNames();
        },
        "MOMENT");
}

/// A number from `min` to `max`. CLI::Range lets NaN through (no comparison with it is false),
/// and a NaN frame time or skill would stall or abort a run.
CLI::Validator NumberFrom(double min, double max) {
    return CLI::Validator(
        [min, max](const std::string& text) {
            double value = 0.0;
            const char* end = text.data() + text.size();
            // from_chars ignores the locale and stops at the first character it cannot use, so
            // "0.5x" gives 0.5 with `last` short of `end` and is refused. It also reads "nan" and
            // "inf", which is why isfinite is tested before the bounds can be relied on.
            const auto [last, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || error != std::errc() || last != end || !std::isfinite(value) ||
                value < min || value > max) {
                return fmt::format("expected a number from {:g} to {:g}, got '{}'", min, max, text);
            }
            return std::string();
        },
        fmt::format("NUMBER {:g} to {:g}", min, max));
}

// Text that does not fit 64 bits is refused through `error` instead of wrapping, and "3.5" is
// refused because ".5" is left unread.
CLI::Validator WholeNumberFrom(std::int64_t min) {
    return CLI::Validator(
        [min](const std::string& text) {
            std::int64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [last, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || error != std::errc() || last != end || value < min) {
                return fmt::format("expected a whole number of at least {}, got '{}'", min, text);
            }
            return std::string();
        },
        fmt::format("INT >= {}", min));
}

CLI::Validator WindowSizeValidator() {
    return CLI::Validator(
        [](const std::string& text) {
            return ParseWindowSize(text) ? std::string()
                                         : "expected WxH, each from 16 to 8192, e.g. 540x960";
        },
        "WxH");
}

} // namespace

// Splits at the first lower-case "x" and holds both sides to the same rule. "540x960x2" fails
// because the height text "960x2" is not read to its end, and "x960" fails on its empty width.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text) {
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const auto number = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const auto* end = digits.data() + digits.size();
        const auto [last, error] = std::from_chars(digits.data(), end, value);
        // from_chars accepts a minus sign for an int, so negative sides are turned away by the
        // lower bound of 16.
        if (digits.empty() || error != std::errc() || last != end || value < 16 ||
            value > kMaxWindowSide) {
            return std::nullopt;
        }
        return value;
    };
    const auto width = number(text.substr(0, cross));
    const auto height = number(text.substr(cross + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, int& exitCode) {
    return ParseOptions(argc, argv, exitCode, std::cout, std::cerr);
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, int& exitCode,
                                    std::ostream& out, std::ostream& err) {
    Options options;
    options.contentDir = SKYQUEUE_CONTENT_DIR;
    CLI::App app{"Sky Queue: hold a side of the screen, fill the lift, do not break the glass."};
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_option("--frames", options.frames, "Stop after this many frames")
        ->check(WholeNumberFrom(1));
    // The pointer is kept so that --realtime can exclude this option. The exclusion looks at
    // whether --fixed-dt was given, not at its value: under --realtime fixedDeltaSeconds still
    // holds 1/60, and only the realtime flag tells the two modes apart.
    auto* fixed = app.add_option("--fixed-dt", options.fixedDeltaSeconds,
                                 "Seconds of game time per frame (default 1/60)")
                      ->check(NumberFrom(1e-4, 1.0));
    app.add_flag("--realtime", options.realtime, "Pace frames to the wall clock")->excludes(fixed);
    app.add_option("--seed", options.seed, "Seed of the game's random numbers");
    app.add_option("--data-dir", options.dataDir,
                   "Folder of save files (default $XDG_DATA_HOME/skyqueue or "
                   "~/.local/share/skyqueue)");
    app.add_option("--settings", options.settings,
                   "Settings file (JSON); default $SKYQUEUE_SETTINGS, else none");
    // capture_default_str copies the field's present text into the help, so contentDir has to be
    // set before this call.
    app.add_option("--content", options.contentDir, "Content folder")->capture_default_str();
    app.add_flag("--offline", options.offline, "The platform reports no network");
    auto* screenshot =
        app.add_option("--screenshot", options.screenshot,
                       "Write a PNG of frame --at-frame, then end the run (needs a display)");
    auto* atFrame = app.add_option("--at-frame", options.screenshotFrame,
                                   "Frame of the screenshot (default 120)")
                        ->check(WholeNumberFrom(1));
    // Bound as text because the conversion to a Moment happens after the parse. The default frame
    // of 120 does not clash with --at-moment, since the exclusion counts only an --at-frame that
    // was given; screenshotFrame therefore keeps 120 beside a chosen moment.
    std::string moment;
    app.add_option("--at-moment", moment,
                   "Take the screenshot at a moment of play instead: " + MomentNames())
        ->check(MomentValidator())
        ->excludes(atFrame)
        ->needs(screenshot);
    auto* autoplay = app.add_flag("--autoplay", options.autoplay,
                                  "The built-in player plays (through the pointer, like a person)");
    app.add_option("--levels", options.levels,
                   "End the run once N levels have been played to their end window's close")
        ->check(WholeNumberFrom(1));
    app.add_option("--last-level", options.lastLevel,
                   "End the run once level N (1 = the first) has been won and its window closed")
        ->check(CLI::Range(1, 100000));
    app.add_option("--report", options.report,
                   "Write a JSON summary (levels, frame times, events and pings sent)");
    app.add_option("--skill", options.skill,
                   "The built-in player's skill: 1 skilled (default), 0 careless")
        ->check(NumberFrom(0.0, 1.0));
    app.add_option("--give-up-after", options.giveUpAfter,
                   "The built-in player gives up after losing the same level K times in a row")
        ->check(CLI::Range(1, 1000000))
        ->needs(autoplay);
    app.add_flag("--quiet", options.quiet, "Show only warnings and errors of the game's log");
    std::string windowSize;
    app.add_option("--window-size", windowSize, "Window size in points, WxH (default 540x960)")
        ->check(WindowSizeValidator());
    app.add_option("--multisamples", options.multisamples,
                   "Anti-aliasing samples per pixel of the window, 0 for none (default 4)")
        ->check(CLI::Range(0, 16));
    // Kept as typed, counted from 1, while WriteSavedLevel counts from 0: level 1 here is saved
    // level 0.
    app.add_option("--level", options.startLevel,
                   "Start at level N (1 = the first): sets the saved level in the data folder")
        ->check(CLI::Range(1, 100000));
    app.add_option("--event-journal", options.eventJournal,
                   "Append every event handed to the event sender to this file, one JSON line "
                   "each, synced before it can be posted (for soak runs)");
    // The parse writes through the references bound above, so `options`, `moment` and `windowSize`
    // must still be alive here. CLI::Success derives from CLI::ParseError and has to be caught
    // first, or --help would be reported as bad input.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) { // --help
        exitCode = app.exit(e, out, err);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // One line and the documented code, not CLI11's own codes (105, 109, ...).
        std::string message = e.what();
        std::replace(message.begin(), message.end(), '\n', ' ');
        err << "skyqueue: " << message << " (see --help)\n";
        exitCode = exit_codes::kBadInput;
        return std::nullopt;
    }
    // The text stays empty when the option is not given, and screenshotMoment then stays unset.
    if (!moment.empty()) {
        options.screenshotMoment = ParseMoment(moment);
    }
    if (!windowSize.empty()) {
        // `size` is used without a check because WindowSizeValidator has already passed this text
        // through the same ParseWindowSize. If the validator came to accept more than the parser
        // does, this would dereference an empty optional.
        const auto size = ParseWindowSize(windowSize);
        options.windowWidth = size->first;
        options.windowHeight = size->second;
    }
    exitCode = exit_codes::kDone;
    return options;
}

} // namespace skyqueue
