/*
 * Picks a window or a headless loop for the run and hides the choice behind Frontend. Both classes
 * are thin adapters that own their backend and forward stepping, frame times and scripted input to
 * it. They differ in what needs a window: quitting, screenshots and the debug panel.
 */
#include "app/skyqueue/frontend.h"

#include "engine/platform/headless/headless_backend.h"
#include "engine/platform/sdl/sdl_backend.h"

#include <cstdlib>
#include <stdexcept>

namespace skyqueue {

namespace {

// An empty optional stands for realtime, a value for the fixed step in seconds; both frontends use
// this, so the same options pace them alike.
std::optional<double> Pacing(const Options& options) {
    return options.realtime ? std::nullopt : std::optional<double>(options.fixedDeltaSeconds);
}

class HeadlessFrontend final : public Frontend {
public:
    HeadlessFrontend(pulley::World& world, const Options& options)
        : _backend(world, pulley::HeadlessSettings{Pacing(options)}) {}
    void StepFrame() override { _backend.StepFrame(); }
    // Nothing can ask this loop to stop, so its caller needs a bound of its own.
    bool QuitRequested() const override { return false; }
    const std::vector<double>& FrameMilliseconds() const override {
        return _backend.FrameMilliseconds();
    }
    void SetScript(pulley::ScriptedInput script) override { _backend.SetScript(std::move(script)); }
    pulley::ScriptedInput& Script() override { return _backend.Script(); }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }
    bool HasWindow() const override { return false; }
    pulley::DebugPanel* Panel() override { return nullptr; }

private:
    pulley::HeadlessBackend _backend;
};

class WindowFrontend final : public Frontend {
public:
    WindowFrontend(pulley::World& world, const Options& options)
        : _backend(world, Settings(options)) {}
    void StepFrame() override { _backend.StepFrame(); }
    bool QuitRequested() const override { return _backend.QuitRequested(); }
    const std::vector<double>& FrameMilliseconds() const override {
        return _backend.FrameMilliseconds();
    }
    void SetScript(pulley::ScriptedInput script) override { _backend.SetScript(std::move(script)); }
    pulley::ScriptedInput& Script() override { return _backend.Script(); }
    bool SaveScreenshot(const std::filesystem::path& path) override {
        return _backend.SaveScreenshot(path);
    }
    bool HasWindow() const override { return true; }
    pulley::DebugPanel* Panel() override { return _backend.Panel(); }

private:
    // Static because it runs in the initializer list, before the backend exists.
    static pulley::SdlSettings Settings(const Options& options) {
        pulley::SdlSettings settings;
        settings.title = "Sky Queue";
        settings.fixedDeltaSeconds = Pacing(options);
        settings.windowWidth = options.windowWidth;
        settings.windowHeight = options.windowHeight;
        settings.multisamples = options.multisamples;
        settings.renderer.spriteTableFile =
            std::filesystem::path(options.contentDir) / "sprites.json";
        return settings;
    }
    pulley::SdlBackend _backend;
};

} // namespace

bool DisplayPresent() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset. Only the environment is read here; no
    // connection to a display is tried.
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::unique_ptr<Frontend> MakeFrontend(pulley::World& world, const Options& options) {
    // The headless option wins even when a display is present.
    const bool wantWindow = !options.headless && DisplayPresent();
    if (!wantWindow) {
        // Failing here stops a screenshot run before its first frame; otherwise the headless
        // SaveScreenshot would return false only after the whole run.
        if (options.screenshot) {
            throw std::runtime_error(
                "a screenshot needs a window: run without --headless on a display (or under "
                "xvfb-run)");
        }
        return std::make_unique<HeadlessFrontend>(world, options);
    }
    return std::make_unique<WindowFrontend>(world, options);
}

} // namespace skyqueue
