/*
 * Works out which graphics are drawn, in what order, and which of them lie under a screen point.
 * DrawList rebuilds its result from the registered canvases at every call, and RaycastAll walks
 * that same list backwards, so drawing and hit testing share one set of visibility rules.
 * Canvases, event systems and fading graphics are held as Refs that may have become null, so
 * readers check each one before use. Two world phase callbacks drive the rest: one hands the input
 * state to the current event system, the other advances fades.
 */
#include "engine/ui/ui_server.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/input/input_server.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event_system.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace pulley {

namespace {

// Draws one root canvas's subtree into a list, depth first.
class DrawWalker {
public:
    DrawWalker(std::vector<UiDrawItem>& out, Canvas& root)
        : _out(out)
        , _root(root) {}

    // Placement and group state are passed down by parameter, so each child starts from its
    // parent's values and siblings cannot affect one another. The append happens before the
    // recursion, which puts a parent behind its children.
    void Visit(const GameObject& object, const UiPlacement& placement,
               CanvasGroupState parents) const {
        if (!object.ActiveInHierarchy()) {
            return;
        }
        // The root is exempt because DrawList has already checked it. An enabled nested canvas
        // does not start a new order: its graphics keep the sort order of _root.
        if (const Canvas* nested = object.GetComponent<Canvas>();
            nested != nullptr && nested != &_root && !nested->IsEnabled()) {
            return;
        }
        // Computed once per object, since its own graphics and all its children start from the
        // same result.
        const CanvasGroupState groups = CanvasGroup::ApplyGroupsOf(object, parents);
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (!graphic->IsEnabled()) {
                continue;
            }
            UiDrawItem item;
            item.graphic = Ref<Graphic>(graphic);
            item.canvas = Ref<Canvas>(_root);
            item.sortOrder = _root.SortOrder();
            item.placement = placement;
            item.color = graphic->GetColor() * graphic->RendererColor();
            // With a graphic alpha of 0.8, a renderer alpha of 0.5 and a group alpha of 0.5, the
            // item is drawn at 0.2. The group state is also stored apart, because hit testing
            // looks at the group alpha and not at this product.
            item.color.a *= groups.alpha;
            item.groups = groups;
            _out.push_back(std::move(item));
        }
        for (Transform* child : object.GetTransform().Children()) {
            Visit(child->GetGameObject(), PlaceChild(placement, *child), groups);
        }
    }

private:
    std::vector<UiDrawItem>& _out;
    Canvas& _root;
};

// Scene root order, then sibling indices down to the object: the hierarchy's drawing order.
std::vector<std::size_t>
HierarchyPath(const Transform& transform,
              const std::unordered_map<const GameObject*, std::size_t>& rootIndex) {
    // Collected from the object upwards, then reversed so that the scene root compares first. For
    // the third child of the second scene root, {2, 1} becomes {1, 2}.
    std::vector<std::size_t> path;
    const Transform* t = &transform;
    for (; t->Parent() != nullptr; t = t->Parent()) {
        path.push_back(t->SiblingIndex());
    }
    const auto found = rootIndex.find(&t->GetGameObject());
    // A top object that is not among the scene roots gets index 0, the same as the first root.
    path.push_back(found != rootIndex.end() ? found->second : 0);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

UiServer::UiServer(World& world)
    : _world(world)
    , _updatePhaseId(
          world.AddPhaseCallback(FramePhase::Update, "ui pointers", [this] { RoutePointers(); }))
    , _tweensPhaseId(
          world.AddPhaseCallback(FramePhase::Tweens, "ui fades", [this] { AdvanceFades(); })) {}

// Both callbacks capture this, so they must be gone from the world before the server is.
UiServer::~UiServer() {
    _world.RemovePhaseCallback(_updatePhaseId);
    _world.RemovePhaseCallback(_tweensPhaseId);
}

UiServer& UiServer::Require(World& world, std::string_view who) {
    UiServer* server = world.FindServer<UiServer>();
    if (server == nullptr) {
        throw std::logic_error(std::string(who) +
                               " needs a UiServer in its world (world.EmplaceServer<UiServer>)");
    }
    return *server;
}

Vector2 UiServer::ScreenSizePixels() const {
    const InputServer* input = _world.FindServer<InputServer>();
    if (input == nullptr) {
        return Vector2(0.0f);
    }
    return {static_cast<float>(input->State().ScreenWidth()),
            static_cast<float>(input->State().ScreenHeight())};
}

std::vector<UiDrawItem> UiServer::DrawList() const {
    struct Root {
        Canvas* canvas;
        std::vector<std::size_t> path;
    };
    std::unordered_map<const GameObject*, std::size_t> rootIndex;
    std::vector<Root> roots;
    for (const Ref<Canvas>& ref : _canvases) {
        Canvas* canvas = ref.Get();
        // Nested canvases are registered too, but their graphics are reached by the walk from the
        // root canvas; starting from them here would list those graphics twice.
        if (canvas == nullptr || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) {
            continue;
        }
        // Filled when the first canvas qualifies, so a call with nothing to draw does not ask for
        // the scene roots.
        if (rootIndex.empty()) {
            const std::vector<GameObject*> sceneRoots = _world.RootObjects();
            for (std::size_t i = 0; i < sceneRoots.size(); ++i) {
                rootIndex.emplace(sceneRoots[i], i);
            }
        }
        roots.push_back({canvas, HierarchyPath(canvas->GetTransform(), rootIndex)});
    }
    // Paths compare element by element, and a prefix comes first: at equal sort order {0, 5} is
    // drawn before {1}, and {1} before {1, 0}. A canvas with a lower sort order precedes them all.
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        if (a.canvas->SortOrder() != b.canvas->SortOrder()) {
            return a.canvas->SortOrder() < b.canvas->SortOrder();
        }
        return a.path < b.path;
    });

    const Vector2 screen = ScreenSizePixels();
    std::vector<UiDrawItem> items;
    for (const Root& root : roots) {
        const GameObject& object = root.canvas->GetGameObject();
        const Transform* parent = object.GetTransform().Parent();
        // Starts from the parent's groups, not the canvas object's own, because Visit applies
        // those itself and they would otherwise count twice.
        const CanvasGroupState above = parent != nullptr
                                           ? CanvasGroup::Effective(parent->GetGameObject())
                                           : CanvasGroupState{};
        DrawWalker(items, *root.canvas).Visit(object, PlaceRootCanvas(*root.canvas, screen), above);
    }
    return items;
}

std::vector<UiRaycastHit> UiServer::RaycastAll(Vector2 screenPointPixels) const {
    const std::vector<UiDrawItem> items = DrawList();
    std::vector<UiRaycastHit> hits;
    // The test runs before the decrement, so the body sees size - 1 down to 0 and an empty list is
    // skipped without the unsigned index wrapping.
    for (std::size_t i = items.size(); i-- > 0;) {
        const UiDrawItem& item = items[i];
        const Graphic* graphic = item.graphic.Get();
        if (graphic == nullptr || !graphic->RaycastTarget() || !item.groups.blocksRaycasts ||
            !(item.groups.alpha > 0.0f) || !item.placement.ContainsScreenPoint(screenPointPixels)) {
            continue;
        }
        // The depth is the index in the full draw list, not among the hits: if items 1 and 4 of
        // five are hit, the result holds depths 4 and 1.
        hits.push_back({item.graphic, item.canvas, item.sortOrder, static_cast<int>(i)});
    }
    return hits;
}

// Enabling appends to the list, so the search runs from the back; when the newest system is
// inactive, the one enabled before it takes over.
UiEventSystem* UiServer::CurrentEventSystem() const {
    for (auto it = _eventSystems.rbegin(); it != _eventSystems.rend(); ++it) {
        UiEventSystem* system = it->Get();
        if (system != nullptr && system->IsActiveAndEnabled()) {
            return system;
        }
    }
    return nullptr;
}

// Checks the fade itself as well as the reference, so an entry whose fade has ended but which
// AdvanceFades has not yet dropped is not counted.
std::size_t UiServer::FadingCount() const {
    return static_cast<std::size_t>(
        std::count_if(_fading.begin(), _fading.end(),
                      [](const auto& g) { return g.Get() != nullptr && g->IsFading(); }));
}

// Removing first keeps a canvas from being listed twice, and also clears out null entries.
void UiServer::AddCanvas(Canvas& canvas) {
    RemoveCanvas(canvas);
    _canvases.emplace_back(canvas);
}

void UiServer::RemoveCanvas(Canvas& canvas) {
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return c == &canvas || c == nullptr; });
}

// Adding a listed system again moves it to the end, which makes it the first choice of
// CurrentEventSystem.
void UiServer::AddEventSystem(UiEventSystem& system) {
    RemoveEventSystem(system);
    _eventSystems.emplace_back(system);
}

void UiServer::RemoveEventSystem(UiEventSystem& system) {
    std::erase_if(_eventSystems,
                  [&](const Ref<UiEventSystem>& s) { return s == &system || s == nullptr; });
}

// Does not look for an existing entry, unlike AddCanvas. The caller must add a graphic only while
// it is unlisted, because each entry is advanced once per frame.
void UiServer::AddFading(Graphic& graphic) {
    _fading.emplace_back(graphic);
}

void UiServer::AdvanceFades() {
    const Clock& clock = _world.GetClock();
    const double scaled = clock.DeltaTime();
    const double unscaled = clock.UnscaledDeltaTime();
    // Returning true drops the entry. Each graphic receives both time steps, scaled and unscaled.
    std::erase_if(_fading, [&](const Ref<Graphic>& ref) {
        Graphic* graphic = ref.Get();
        if (graphic == nullptr) {
            return true;
        }
        if (graphic->AdvanceFade(scaled, unscaled)) {
            return false;
        }
        // Cleared together with the removal, so the graphic's flag agrees with the list.
        graphic->_inFadeList = false;
        return true;
    });
}

// Looks up both sides anew each frame, so a system or input server that appears later is picked
// up; with either missing, this frame's pointers are not routed.
void UiServer::RoutePointers() {
    UiEventSystem* system = CurrentEventSystem();
    InputServer* input = _world.FindServer<InputServer>();
    if (system != nullptr && input != nullptr) {
        system->ProcessPointers(input->State());
    }
}

} // namespace pulley
