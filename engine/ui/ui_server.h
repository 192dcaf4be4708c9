// UiServer: the interface's part of the frame loop, and what it knows about the canvases.
//
//   world.EmplaceServer<InputServer>(world);   // the screen size and the pointers come from here
//   world.EmplaceServer<UiServer>(world);
//
// Each frame:
//   Update phase (after every component's Update): the current interface event system, if the
//     scene has one, turns this frame's pointer presses and releases into button presses. Button
//     listeners therefore run after the game's own Update code, and see what it did this frame.
//   Tweens phase: every running graphic fade advances by one frame (see graphic.h).
//
// Drawing order: root canvases by ascending sort order, equal orders in hierarchy order (scene
// root order, then sibling order); inside a canvas, depth first, a parent before its children,
// children in sibling order, several graphics on one object in component order. Later is on top.
// An object inactive in the hierarchy, a disabled graphic, or a disabled canvas (root or nested)
// hides the graphic and whatever is below it in the hierarchy (a graphic's children are not
// hidden by disabling the graphic).
//
// Pointer hits: every drawn graphic that is a raycast target, whose canvas groups block rays and
// have a non-zero effective alpha, and whose (rotated, scaled) rectangle holds the point. A
// graphic whose own colour is transparent is still hit: invisible blockers are a layout tool.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/types.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group_state.h"
#include "engine/ui/ui_layout.h"

#include <string_view>
#include <vector>

namespace pulley {

class Canvas;
class Graphic;
class UiEventSystem;

/// One graphic as the backend draws it this frame.
struct UiDrawItem {
    Ref<Graphic> graphic;
    /// The root canvas it is drawn on.
    Ref<Canvas> canvas;
    int sortOrder = 0;
    UiPlacement placement;
    /// Graphic colour x renderer colour, alpha also x the canvas groups' alpha.
    Color color{1.0f};
    CanvasGroupState groups;
};

/// A graphic under a screen point.
struct UiRaycastHit {
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    int sortOrder = 0;
    /// Position in the drawing order (0 is drawn first); higher is nearer the viewer.
    int depth = 0;
};

class UiServer : public Server {
public:
    explicit UiServer(World& world);
    ~UiServer() override;
    UiServer(const UiServer&) = delete;
    UiServer& operator=(const UiServer&) = delete;

    /// The world's UiServer; throws std::logic_error naming `who` when it has none.
    static UiServer& Require(World& world, std::string_view who);

    /// The screen's size in pixels as the input state reports it; (0, 0) without an InputServer.
    Vector2 ScreenSizePixels() const;

    /// Every drawn graphic, back to front (see the header comment).
    std::vector<UiDrawItem> DrawList() const;
    /// Every graphic the pointer would hit at the screen point, top-most first.
    std::vector<UiRaycastHit> RaycastAll(Vector2 screenPointPixels) const;

    /// The most recently enabled interface event system that is still active and enabled, or
    /// nullptr.
    UiEventSystem* CurrentEventSystem() const;

    /// Graphics with a fade in progress.
    std::size_t FadingCount() const;

private:
    friend class Canvas;
    friend class Graphic;
    friend class UiEventSystem;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddEventSystem(UiEventSystem& system);
    void RemoveEventSystem(UiEventSystem& system);
    void AddFading(Graphic& graphic);

    void AdvanceFades();
    void RoutePointers();

    World& _world;
    int _updatePhaseId;
    int _tweensPhaseId;
    std::vector<Ref<Canvas>> _canvases;            // enabled ones, in enabling order
    std::vector<Ref<UiEventSystem>> _eventSystems; // enabled ones, in enabling order
    std::vector<Ref<Graphic>> _fading;
};

} // namespace pulley
