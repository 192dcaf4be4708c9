// What the game's page tells the game, and what the game tells the page.
#pragma once

#include <optional>
#include <string>

namespace skyqueue {

/// The page address's query string ("?autoplay=1&levels=3"), as typed.
std::string PageQuery();

/// The settings file the page fetched before the game started (page.pre.js): its path in the
/// page's file system, or nullopt when there is none (no "settings" parameter and no
/// settings.json beside the page).
std::optional<std::string> PageSettingsFile();
/// Why the settings named by the address could not be fetched; empty when they could (or none
/// were named).
std::string PageSettingsError();

/// The first game frame has been drawn: window.skyqueueFirstFrameMs gets the milliseconds since
/// the navigation started (tools/web-bench reads it).
void MarkFirstFrame();

/// The end of a run: window.skyqueueReport gets the report object (`reportJson`, the --report
/// document; null when empty), <pre id="summary"> the run's printed lines, window.skyqueueExitCode
/// the exit code the command line would have had, and the title becomes "Sky Queue: done".
void PublishRunEnd(const std::string& reportJson, const std::string& summary, int exitCode);

} // namespace skyqueue
