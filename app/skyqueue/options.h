// The skyqueue command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
    /// The built-in player plays through the pointer.
    bool autoplay = false;
    /// The run ends once this many levels have ended and their end windows have closed.
    std::optional<std::int64_t> levels;
    /// Writes the JSON summary of the run here.
    std::optional<std::string> report;
    /// The built-in player's skill, 0 (careless: overfills and breaks lifts) to 1 (skilled: three
    /// stars); default 1.
    double skill = 1.0;
    /// Only warnings and errors of the game's log are shown.
    bool quiet = false;
};

/// Parses argv. Returns nullopt after printing help or a usage error; `exitCode` says which.
std::optional<Options> ParseOptions(int argc, const char* const* argv, int& exitCode);

} // namespace skyqueue
