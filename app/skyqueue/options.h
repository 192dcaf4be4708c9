// The skyqueue command line.
#pragma once

#include "app/skyqueue/moment.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyqueue {

struct Options {
    bool headless = false;
    /// Frames to run; nullopt: until the game ends (a window closing, --levels played, or the
    /// headless default).
    std::optional<std::int64_t> frames;
    /// Seconds per frame; nullopt with `realtime` paces to the wall clock.
    double fixedDeltaSeconds = 1.0 / 60.0;
    bool realtime = false;
    std::uint32_t seed = 0;
    std::optional<std::string> dataDir;
    std::optional<std::string> settings;
    /// The content folder (templates, scenes, materials); defaults to the one beside the sources.
    std::string contentDir;
    /// The platform reports no network.
    bool offline = false;
    /// Writes a PNG of frame `screenshotFrame` (a window is needed), then the run ends.
    std::optional<std::string> screenshot;
    std::int64_t screenshotFrame = 120;
    /// Writes the screenshot at this moment of play instead of at a frame (see
    /// moment_watcher.h); the run ends with an error when it has not come within --frames (or
    /// ten minutes of game time).
    std::optional<Moment> screenshotMoment;
    /// The built-in player plays through the pointer.
    bool autoplay = false;
    /// The run ends once this many levels have ended and their end windows have closed.
    std::optional<std::int64_t> levels;
    /// The run ends once this level (1 = the first, as the screen shows it) has been won and its
    /// end window has closed.
    std::optional<int> lastLevel;
    /// Writes the JSON summary of the run here.
    std::optional<std::string> report;
    /// The built-in player's skill, 0 (careless: overfills and breaks lifts) to 1 (skilled: three
    /// stars); default 1.
    double skill = 1.0;
    /// The built-in player gives up (the run ends) after losing the same level this many times
    /// in a row.
    std::optional<int> giveUpAfter;
    /// Only warnings and errors of the game's log are shown.
    bool quiet = false;
    /// The window's size in points (portrait 9:16 by default); screenshots have its drawable size.
    int windowWidth = 540;
    int windowHeight = 960;
    /// Anti-aliasing samples per pixel of the window (0: none; software drivers draw much faster
    /// without).
    int multisamples = 4;
    /// Starts at this level, counted as the screen shows it (1 = the first): the progress file
    /// in the data folder is set to it before the game reads it.
    std::optional<int> startLevel;
    /// Appends every event handed to the event sender to this file (event_journal.h).
    std::optional<std::string> eventJournal;
};

/// "540x960" as (540, 960); nullopt unless both sides are whole numbers from 16 to 8192.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text);

/// Parses argv. Returns nullopt after printing the help to `out` (exitCode 0) or a usage error
/// to `err` as one line (exitCode 2, exit_codes::kBadInput).
std::optional<Options> ParseOptions(int argc, const char* const* argv, int& exitCode,
                                    std::ostream& out, std::ostream& err);
/// The same, printing to the standard streams.
std::optional<Options> ParseOptions(int argc, const char* const* argv, int& exitCode);

} // namespace skyqueue
