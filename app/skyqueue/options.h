// The skyqueue command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skyqueue {

struct Options {
    bool headless = false;
    /// Frames to run; nullopt: until the game ends (a window closing, or the headless default).
    std::optional<std::int64_t> frames;
    /// Seconds per frame; nullopt with `realtime` paces to the wall clock.
    double fixedDeltaSeconds = 1.0 / 60.0;
    bool realtime = false;
    std::uint32_t seed = 0;
    std::optional<std::string> dataDir;
    std::optional<std::string> settings;
    /// The content folder (templates, scenes); defaults to the one beside the sources.
    std::string contentDir;
    /// The platform reports no network.
    bool offline = false;
    /// Writes a PNG of frame `screenshotFrame` (a window is needed), then the run ends.
    std::optional<std::string> screenshot;
    std::int64_t screenshotFrame = 120;
};

/// Parses argv. Returns nullopt after printing help or a usage error; `exitCode` says which.
std::optional<Options> ParseOptions(int argc, const char* const* argv, int& exitCode);

} // namespace skyqueue
