/*
 * Runs a Dear ImGui context of its own over the game's frame and lets the user change the world
 * through it. SDL events go in through ProcessEvent, Draw builds and renders the window, and the
 * captures methods tell the caller whether ImGui wants the input. A clicked debug option is only
 * noted during Draw; RunPendingAction carries it out later, outside the ImGui frame. The network
 * and time controls, by contrast, act on the world immediately while the panel is being built. The
 * GL context must be current for construction, drawing and destruction.
 */
#include "engine/platform/sdl/debug_panel.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/net_server.h"
#include "engine/platform/sdl/gl_objects.h"
#include "engine/ui/debug_options.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace pulley {

DebugPanel::DebugPanel(World& world, SDL_Window* window, void* glContext)
    : _world(world) {
    IMGUI_CHECKVERSION();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    // No imgui.ini in whatever folder the game runs from.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    // The GL3 backend takes GL ES 3 when told its shading language.
    const bool platform = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    if (!platform || !ImGui_ImplOpenGL3_Init("#version 300 es")) {
        // The destructor does not run when a constructor throws, so what has started is undone
        // here. The SDL half is shut down only if it was the GL half that failed.
        if (platform) {
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext(_context);
        throw std::runtime_error("debug panel: Dear ImGui did not start on this GL context");
    }
}

DebugPanel::~DebugPanel() {
    // Teardown mirrors the start: renderer, then platform, then the context that both keep their
    // data in.
    ImGui::SetCurrentContext(_context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_context);
}

int DebugPanel::AddSection(std::string title, std::function<void()> drawImGui) {
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer section.
    const int id = _nextSectionId++;
    _sections.push_back({id, std::move(title), std::move(drawImGui)});
    return id;
}

void DebugPanel::RemoveSection(int id) {
    std::erase_if(_sections, [&](const Section& s) { return s.id == id; });
}

void DebugPanel::ProcessEvent(const SDL_Event& event) {
    // ImGui works on a global current context, so each entry point selects this panel's context
    // before touching ImGui.
    ImGui::SetCurrentContext(_context);
    ImGui_ImplSDL2_ProcessEvent(&event);
}

bool DebugPanel::CapturesPointer() const {
    ImGui::SetCurrentContext(_context);
    // A hidden panel starts no ImGui frames, so the capture flag keeps its last value. Without the
    // _visible test, a panel hidden under the pointer could go on taking the mouse.
    return _visible && ImGui::GetIO().WantCaptureMouse;
}

bool DebugPanel::CapturesKeyboard() const {
    ImGui::SetCurrentContext(_context);
    return _visible && ImGui::GetIO().WantCaptureKeyboard;
}

void DebugPanel::RunPendingAction() {
    if (!_pendingAction) {
        return;
    }
    // The request is moved out and cleared before the call, so an action that throws is not tried
    // again on the next frame.
    const auto [name, category] = std::move(*_pendingAction);
    _pendingAction.reset();
    DebugOptions* options = _world.FindServer<DebugOptions>();
    try {
        // The option is looked up again by name and category because it may have been removed
        // since the click.
        if (options == nullptr || !options->Invoke(name, category)) {
            Log::Warning("debug option '" + name + "' is gone");
        }
    } catch (const std::exception& e) {
        Log::Error("debug option '" + name + "' failed: " + e.what());
    }
}

void DebugPanel::DrawOptions() {
    DebugOptions* options = _world.FindServer<DebugOptions>();
    if (options == nullptr) {
        return;
    }
    const std::vector<const DebugAction*> actions = options->Actions();
    // Actions come sorted by category, so each category is one run.
    for (std::size_t i = 0; i < actions.size();) {
        const std::string& category = actions[i]->category;
        // An empty category is shown as "Options", but the click below stores the empty string,
        // which is what Invoke has to match.
        const bool open =
            ImGui::CollapsingHeader((category.empty() ? std::string("Options") : category).c_str(),
                                    ImGuiTreeNodeFlags_DefaultOpen);
        // This loop advances i even under a closed header; otherwise the outer loop would never
        // get past that category.
        for (; i < actions.size() && actions[i]->category == category; ++i) {
            if (open) {
                // The index serves as the ImGui id, so equal names in different categories remain
                // separate buttons.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Button(actions[i]->name.c_str())) {
                    _pendingAction.emplace(actions[i]->name, category);
                }
                ImGui::PopID();
            }
        }
    }
}

void DebugPanel::DrawNetworkAndTime() {
    if (!ImGui::CollapsingHeader("Platform", ImGuiTreeNodeFlags_DefaultOpen)) {
        return;
    }
    if (NetServer* net = _world.FindServer<NetServer>()) {
        bool reachable = net->IsReachable();
        if (ImGui::Checkbox("Network reachable", &reachable)) {
            net->SetReachable(reachable);
        }
    }
    Clock& clock = _world.GetClock();
    float scale = clock.TimeScale();
    if (ImGui::SliderFloat("Time scale", &scale, 0.0f, 4.0f, "%.2f")) {
        // Ctrl+click lets the user type a value outside the slider's range. A typed -1 becomes 0,
        // while values above 4 pass through.
        clock.SetTimeScale(std::max(scale, 0.0f));
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("1x")) {
        clock.SetTimeScale(1.0f);
    }
    ImGui::Text("frame %lld   time %.2f s   unscaled %.2f s",
                static_cast<long long>(clock.FrameCount()), clock.TimeAsDouble(),
                clock.UnscaledTimeAsDouble());
    ImGui::Text("objects %zu", _world.ObjectCount());
}

void DebugPanel::DrawPerformance(const FrameStats& stats) {
    if (!ImGui::CollapsingHeader("Performance", ImGuiTreeNodeFlags_DefaultOpen)) {
        return;
    }
    ImGui::Text("%.1f fps   %d x %d   vsync %s", stats.framesPerSecond, stats.drawableWidth,
                stats.drawableHeight, stats.vsync ? "on" : "off");
    constexpr std::size_t kShown = 120;
    // Only the newest 120 entries are plotted, which also keeps the copy within values. Of 300
    // frames, entries 180 to 299 are shown.
    const std::span<const double> all = stats.frameMilliseconds;
    const std::span<const double> recent =
        all.size() > kShown ? all.subspan(all.size() - kShown) : all;
    float values[kShown] = {};
    // Starting at 1 ms keeps the graph's range above zero when there are no samples or only tiny
    // ones.
    float highest = 1.0f;
    for (std::size_t i = 0; i < recent.size(); ++i) {
        values[i] = static_cast<float>(recent[i]);
        highest = std::max(highest, values[i]);
    }
    char label[32] = "frame ms";
    if (!recent.empty()) {
        std::snprintf(label, sizeof label, "frame %.2f ms", recent.back());
    }
    ImGui::PlotLines("##frames", values, static_cast<int>(recent.size()), 0, label, 0.0f,
                     highest * 1.2f, ImVec2(0.0f, 60.0f));
}

void DebugPanel::Draw(const FrameStats& stats) {
    if (!_visible) {
        return;
    }
    ImGui::SetCurrentContext(_context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(330.0f, 0.0f), ImGuiCond_FirstUseEver);
    // Begin returns false for a collapsed window, yet End must be called either way. The close
    // button clears _visible, which takes effect at the next Draw.
    if (ImGui::Begin("Debug (F1)", &_visible)) {
        DrawPerformance(stats);
        DrawNetworkAndTime();
        DrawOptions();
        for (const Section& section : _sections) {
            if (ImGui::CollapsingHeader(section.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                // The section's id scopes its widgets, so two sections may use the same labels. A
                // callback must not add or remove sections, since this loop holds a reference into
                // the vector.
                ImGui::PushID(section.id);
                try {
                    // An exception stops here so that PopID, End and Render still run and the
                    // other sections are drawn.
                    section.draw();
                } catch (const std::exception& e) {
                    Log::Error("debug panel section '" + section.title + "' failed: " + e.what());
                }
                ImGui::PopID();
            }
        }
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The desktop-GL build of the backend asks for polygon modes GL ES lacks; drop those errors.
    gl::TakeError();
}

} // namespace pulley
