// World: the scene objects, the frame loop and the services of one running game.
//
// Frame order (World::Step), fixed for every game:
//   1. Input      platform events into the input state           (input server / backend)
//   2. Network    finished requests become done                  (network server)
//   3. Start      Start of components created since the last frame (core)
//   4. Physics    fixed steps of FixedDeltaTime scaled seconds, each followed by its trigger
//                 callbacks                                        (physics server)
//   5. Update     Update of active, enabled components in creation order (core)
//   6. Routines   routines whose wait is over                     (core)
//   7. Tweens     tweens, interface fades                         (tween and UI servers)
//   8. Animation  animators write the values their clips drive   (animation server)
//   9. Cameras    virtual cameras choose and place the live camera (render server)
//  10. Render     draw (window backend; the headless backend draws nothing)
//  11. Removal    removals due this frame, in one batch; then a requested scene load (core)
// Servers add their work to a phase with AddPhaseCallback; in a core phase it runs after the
// core's own work. Callbacks run in registration order.
//
// Removal: Destroy takes effect at the end of the frame (a delayed Destroy at the end of the first
// frame whose scaled time has reached the request's frame time plus the delay). The objects of one
// batch first all get OnDisable/OnDestroy, while every one of them still answers; only then are
// they freed and their handles read as gone. The batch is closed while its hooks run: no member
// takes a new parent or is activated, and no object takes a member as its parent (each refused
// with an error log). Removals asked for by an OnDestroy form a further batch in the same frame.
//
// Nothing escapes Step: hooks, routine steps and wait conditions, phase callbacks and a scene
// load's population are each guarded, and what they throw is logged and ends that call only.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine_scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace pulley {

enum class FramePhase : int {
    Input,
    Network,
    Start,
    Physics,
    Update,
    Routines,
    Tweens,
    Animation,
    Cameras,
    Render,
    Removal,
};
inline constexpr int kFramePhaseCount = static_cast<int>(FramePhase::Removal) + 1;
const char* FramePhaseName(FramePhase phase);

/// A subsystem that lives as long as its world (physics, tweens, render state, ...). Servers are
/// destroyed after every scene object, in the reverse order they were added.
class Server {
public:
    virtual ~Server() = default;
};

struct WorldSettings {
    /// Seed of the world's random numbers.
    std::uint32_t seed = 0;
};

class World {
public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Frame loop -------------------------------------------------------------------------

    /// Runs one frame. unscaledDeltaSeconds passed since the previous frame; realtimeSeconds is
    /// the time since start-up (backends pass the fixed delta's sum under fixed stepping).
    void Step(double unscaledDeltaSeconds, double realtimeSeconds);
    /// Adds work to a phase; returns an id for RemovePhaseCallback.
    int AddPhaseCallback(FramePhase phase, std::string name, std::function<void()> callback);
    void RemovePhaseCallback(int id);
    /// How many components the update phase visits: every live one whose class has an Update
    /// of its own or has not been seen to lack one yet.
    std::size_t VisitedByUpdates() const;
    /// The phase being run, or nullopt between frames.
    std::optional<FramePhase> CurrentPhase() const { return _currentPhase; }

    Clock& GetClock() { return _clock; }
    const Clock& GetClock() const { return _clock; }
    Random& GetRandom() { return _random; }
    RoutineScheduler& Routines() { return _routines; }

    // --- Objects ----------------------------------------------------------------------------

    /// A new empty active object, at the root or under `parent` (local placement at the origin).
    /// A parent inside its removal batch is refused (an error is logged): the object is made at
    /// the root.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Removes the object and its children at the end of the frame (see the header comment).
    void Destroy(GameObject& object, double delaySeconds = 0.0);
    /// Removes one component at the end of the frame. A Transform cannot be removed on its own.
    void Destroy(Component& component, double delaySeconds = 0.0);
    /// Keeps the object's whole hierarchy through scene loads.
    void MarkSurvivesSceneLoad(GameObject& object);

    /// Every live object, in creation order.
    std::vector<GameObject*> Objects() const;
    std::vector<GameObject*> RootObjects() const;
    std::size_t ObjectCount() const { return _objects.size(); }
    /// The first active object with the tag, or nullptr.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;

    /// Asks for a scene load at the end of this frame: every object that does not survive scene
    /// loads is removed in one batch, then `populate` builds the new scene.
    void RequestSceneLoad(std::string name, std::function<void(World&)> populate);
    const std::string& SceneName() const { return _sceneName; }

    /// While a batch is open, components added to active objects wait for Awake until the
    /// outermost batch closes (a template copy is built whole, then awoken in creation order).
    class AwakeBatch {
    public:
        explicit AwakeBatch(World& world);
        ~AwakeBatch();
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

    private:
        World& _world;
    };

    // --- Servers ----------------------------------------------------------------------------

    template <class S>
    S& AddServer(std::unique_ptr<S> server);
    template <class S, class... Args>
    S& EmplaceServer(Args&&... args) {
        return AddServer(std::make_unique<S>(std::forward<Args>(args)...));
    }
    /// The server of type S, or nullptr.
    template <class S>
    S* FindServer() const;
    /// The server of type S; throws std::logic_error when the world has none.
    template <class S>
    S& GetServer() const;

    // --- Used by GameObject, Component and Transform ---------------------------------------

    void RefreshActivation(GameObject& root);
    void RefreshEnabled(Component& component);
    void OnComponentAttached(Component& component);
    RoutineHandle StartRoutine(Component& host, Routine routine);

private:
    struct PendingRemoval {
        Ref<GameObject> object;
        Ref<Component> component;
        double dueTime = 0.0;
    };
    struct PhaseCallback {
        int id;
        FramePhase phase;
        std::string name;
        std::function<void()> callback;
    };

    void RunPhase(FramePhase phase);
    void RunStarts();
    /// Back into the start list, in attachment order, if set aside there.
    void BringBackToStart(Component& component);
    void RunUpdates();
    void RunRemovals();
    void RemoveBatch(std::vector<GameObject*> objects, std::vector<Component*> components);
    void RunSceneLoad();
    void AwakeComponent(Component& component);
    void FlushAwakeBatch();
    bool IsActiveInHierarchy(const Component& component) const;
    static void Collect(GameObject& object, std::vector<GameObject*>& out);
    Server* FindServerByType(std::type_index type) const;

    Clock _clock;
    Random _random;
    RoutineScheduler _routines{_clock};
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _updateOrder; // creation order
    // Classes found to have no Update: their components are left out of the update order.
    std::unordered_set<std::type_index> _classesWithoutUpdate;
    // Components to start, in attachment order; those that cannot start yet are set aside.
    std::vector<Component*> _pendingStart;
    std::uint64_t _attachments = 0;
    std::vector<Component*> _pendingAwake;
    int _awakeBatchDepth = 0;
    std::vector<PendingRemoval> _removals;
    std::vector<PhaseCallback> _phaseCallbacks;
    int _nextPhaseCallbackId = 1;
    std::optional<FramePhase> _currentPhase;
    std::string _sceneName;
    std::string _pendingSceneName;
    std::function<void(World&)> _pendingScene;
    std::vector<std::pair<std::type_index, std::unique_ptr<Server>>> _servers;
    bool _shuttingDown = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& object : _objects) {
        if (!includeInactive && !object->ActiveInHierarchy()) {
            continue;
        }
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class S>
S& World::AddServer(std::unique_ptr<S> server) {
    if (FindServerByType(typeid(S)) != nullptr) {
        throw std::logic_error(std::string("the world already has a server of type ") +
                               typeid(S).name());
    }
    S& ref = *server;
    _servers.emplace_back(typeid(S), std::move(server));
    return ref;
}

template <class S>
S* World::FindServer() const {
    return static_cast<S*>(FindServerByType(typeid(S)));
}

template <class S>
S& World::GetServer() const {
    S* server = FindServer<S>();
    if (server == nullptr) {
        throw std::logic_error(std::string("the world has no server of type ") + typeid(S).name());
    }
    return *server;
}

} // namespace pulley
