// DebugPanel: the in-game debug panel, drawn with Dear ImGui over the frame.
//
// Implements: show/hide (the backend toggles it on F1 or Backquote); the DebugOptions server's
// actions as buttons under their categories (a click runs the action at the start of the next
// frame, in the input phase, never in the middle of drawing); network on/off when the world has
// a NetServer; a time-scale slider; frames per second with a frame-time graph; and sections the
// game adds (AddSection), drawn in the order they were added, each under its own header.
// Hidden, the panel draws nothing and costs nothing.
//
//   backend.Panel()->AddSection("Level", [&] { ImGui::Text("level %d", level); });
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct ImGuiContext;
struct SDL_Window;
union SDL_Event;

namespace pulley {

class World;

/// The frame figures the panel shows.
struct FrameStats {
    /// Wall milliseconds each recent frame took to compute, oldest first.
    std::span<const double> frameMilliseconds;
    /// Frames per second over the recent frames; 0 while unknown.
    double framesPerSecond = 0.0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    bool vsync = false;
};

class DebugPanel {
public:
    /// Starts Dear ImGui on `window`'s current GL ES 3 context.
    DebugPanel(World& world, SDL_Window* window, void* glContext);
    ~DebugPanel();
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void Toggle() { _visible = !_visible; }

    /// Adds a section; `drawImGui` is called inside the panel's window each frame it is shown and
    /// may call any ImGui function. Returns an id for RemoveSection.
    int AddSection(std::string title, std::function<void()> drawImGui);
    /// Removes a section; unknown ids are ignored.
    void RemoveSection(int id);

    /// Hands an SDL event to ImGui.
    void ProcessEvent(const SDL_Event& event);
    /// Whether the shown panel is under the pointer or taking keys (the game should not get them).
    bool CapturesPointer() const;
    bool CapturesKeyboard() const;

    /// Runs the debug option clicked in the last drawn frame, if any.
    void RunPendingAction();
    /// Builds and draws the panel over the bound framebuffer when visible.
    void Draw(const FrameStats& stats);

private:
    struct Section {
        int id;
        std::string title;
        std::function<void()> draw;
    };

    void DrawOptions();
    void DrawNetworkAndTime();
    void DrawPerformance(const FrameStats& stats);

    World& _world;
    ImGuiContext* _context = nullptr;
    bool _visible = false;
    std::vector<Section> _sections;
    int _nextSectionId = 1;
    /// (name, category) of the option clicked, run at the next input phase.
    std::optional<std::pair<std::string, std::string>> _pendingAction;
};

} // namespace pulley
