// Frontend: what drives the game's frames, a window or the headless loop, behind one face.
#pragma once

#include "app/skyqueue/options.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace pulley {
class DebugPanel;
}

namespace skyqueue {

class Frontend {
public:
    virtual ~Frontend() = default;
    virtual void StepFrame() = 0;
    /// The window was asked to close (never for the headless loop).
    virtual bool QuitRequested() const = 0;
    /// Compute time of each frame so far, in milliseconds.
    virtual const std::vector<double>& FrameMilliseconds() const = 0;
    virtual void SetScript(pulley::ScriptedInput script) = 0;
    /// The scripted input fed at each frame's start (events may be added as the run goes).
    virtual pulley::ScriptedInput& Script() = 0;
    /// Writes a PNG of the last drawn frame; false when this frontend draws nothing.
    virtual bool SaveScreenshot(const std::filesystem::path& path) = 0;
    virtual bool HasWindow() const = 0;
    /// The window's debug panel, or nullptr.
    virtual pulley::DebugPanel* Panel() = 0;
};

/// True when an X11 or Wayland display is named in the environment.
bool DisplayPresent();

/// A window when asked for (not --headless) and a display is present, else the headless loop.
/// Throws std::runtime_error when a window is needed (a screenshot) and none can be opened.
std::unique_ptr<Frontend> MakeFrontend(pulley::World& world, const Options& options);

} // namespace skyqueue
