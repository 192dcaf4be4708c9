/*
 * Adapts pulley::WebBackend to the Frontend interface a GameRun works with. The options are turned
 * into WebSettings once, at construction, and later calls are passed on to the backend or its
 * window. Two answers are fixed: no quit is ever requested from here, and there is always a
 * window.
 */
#include "app/skyqueue-web/web_frontend.h"

#include "engine/platform/web/web_backend.h"

#include <filesystem>

namespace skyqueue {

namespace {

class PageFrontend final : public Frontend {
public:
    PageFrontend(pulley::World& world, const Options& options)
        : _backend(world, Settings(options)) {}
    void StepFrame() override { _backend.StepFrame(); }
    bool QuitRequested() const override { return false; }
    const std::vector<double>& FrameMilliseconds() const override {
        return _backend.Window().FrameMilliseconds();
    }
    void SetScript(pulley::ScriptedInput script) override {
        _backend.Window().SetScript(std::move(script));
    }
    pulley::ScriptedInput& Script() override { return _backend.Window().Script(); }
    bool SaveScreenshot(const std::filesystem::path& path) override {
        return _backend.Window().SaveScreenshot(path);
    }
    bool HasWindow() const override { return true; }
    pulley::DebugPanel* Panel() override { return _backend.Window().Panel(); }

private:
    // Static because it runs before _backend is built and so can use nothing but the options.
    static pulley::WebSettings Settings(const Options& options) {
        pulley::WebSettings settings;
        settings.title = "Sky Queue";
        // In real time the field keeps its WebSettings default; otherwise it takes the step from
        // the options.
        if (!options.realtime) {
            settings.fixedDeltaSeconds = options.fixedDeltaSeconds;
        }
        settings.multisamples = options.multisamples;
        // The sprite table follows the content folder, while the font has a fixed path.
        settings.renderer.spriteTableFile =
            std::filesystem::path(options.contentDir) / "sprites.json";
        settings.renderer.fontFiles = {kPageFontFile};
        return settings;
    }
    pulley::WebBackend _backend;
};

} // namespace

std::unique_ptr<Frontend> MakePageFrontend(pulley::World& world, const Options& options) {
    return std::make_unique<PageFrontend>(world, options);
}

} // namespace skyqueue
