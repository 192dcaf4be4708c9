/*
 * Runs the frame and owns the lives of objects and components, from creation through their hooks
 * to removal. Step advances the clock and goes through the phases; each phase does its built-in
 * work first and its registered callbacks after. New components enter the update and start lists
 * and are awoken at once, or at the end of the outermost AwakeBatch, or when their object first
 * becomes active. Destroy only queues: the memory is freed in RemoveBatch, which announces the
 * removal to the whole batch before it frees any of it. The lists hold raw pointers, so
 * RemoveBatch has to purge them first.
 */
#include "engine/core/world.h"

#include "engine/core/hook_guard.h"
#include "engine/core/log.h"

#include <algorithm>
#include <unordered_set>

namespace pulley {

namespace {

// Fixed-delta clocks accumulate binary fractions; a removal due "at" a frame's time must not slip.
constexpr double kTimeTolerance = 1e-9;
// A removal whose OnDestroy asks for more removals is followed by another batch in the same frame;
// past this many rounds the rest waits for the next frame (a chain that never settles).
constexpr int kMaxRemovalRounds = 16;

// Entries are set to null rather than erased, so the list keeps its length and order;
// FlushAwakeBatch skips the nulls.
template <class T>
void NullOut(std::vector<T*>& list, const std::unordered_set<const Component*>& gone) {
    for (T*& entry : list) {
        if (entry != nullptr && gone.contains(entry)) {
            entry = nullptr;
        }
    }
}

} // namespace

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
    case FramePhase::Input:
        return "Input";
    case FramePhase::Network:
        return "Network";
    case FramePhase::Start:
        return "Start";
    case FramePhase::Physics:
        return "Physics";
    case FramePhase::Update:
        return "Update";
    case FramePhase::Routines:
        return "Routines";
    case FramePhase::Tweens:
        return "Tweens";
    case FramePhase::Animation:
        return "Animation";
    case FramePhase::Cameras:
        return "Cameras";
    case FramePhase::Render:
        return "Render";
    case FramePhase::Removal:
        return "Removal";
    }
    return "?";
}

World::World(WorldSettings settings)
    : _random(settings.seed) {}

World::~World() {
    // From here on StartRoutine refuses new routines, and dropping the pending scene discards a
    // load that was still waiting.
    _shuttingDown = true;
    _pendingScene = nullptr;
    // Objects created by an OnDestroy during shutdown are removed by the next round.
    for (int round = 0; round < kMaxRemovalRounds && !_objects.empty(); ++round) {
        // The roots are enough, because RemoveBatch collects their children itself.
        RemoveBatch(RootObjects(), {});
    }
    _phaseCallbacks.clear();
    // Servers go after the objects, so OnDestroy hooks can still look them up, and from the back
    // of the list to the front.
    while (!_servers.empty()) {
        _servers.pop_back();
    }
}

// --- Frame loop -------------------------------------------------------------------------------

void World::Step(double unscaledDeltaSeconds, double realtimeSeconds) {
    // The clock moves once, before the first phase, so all phases of a frame share one time.
    _clock.BeginFrame(unscaledDeltaSeconds, realtimeSeconds);
    for (int p = 0; p < kFramePhaseCount; ++p) {
        // The numeric order of the FramePhase values is the order of the frame; reordering the
        // enumerators reorders the work.
        RunPhase(static_cast<FramePhase>(p));
    }
    _currentPhase.reset();
}

int World::AddPhaseCallback(FramePhase phase, std::string name, std::function<void()> callback) {
    // Ids come from a counter that only grows, so an id kept after its callback was removed does
    // not come to mean a later one.
    const int id = _nextPhaseCallbackId++;
    _phaseCallbacks.push_back({id, phase, std::move(name), std::move(callback)});
    return id;
}

void World::RemovePhaseCallback(int id) {
    std::erase_if(_phaseCallbacks, [id](const PhaseCallback& c) { return c.id == id; });
}

void World::RunPhase(FramePhase phase) {
    _currentPhase = phase;
    switch (phase) {
    case FramePhase::Start:
        RunStarts();
        break;
    case FramePhase::Update:
        RunUpdates();
        break;
    case FramePhase::Routines:
        _routines.ResumeDue();
        break;
    case FramePhase::Removal:
        RunRemovals();
        break;
    default:
        break;
    }
    // By id, so a callback may add or remove callbacks while the phase runs.
    std::vector<int> ids;
    // The ids are fixed before the first callback runs: one added during the phase waits until the
    // phase next runs, and one removed before its turn is not found below and is skipped.
    for (const PhaseCallback& c : _phaseCallbacks) {
        if (c.phase == phase) {
            ids.push_back(c.id);
        }
    }
    for (int id : ids) {
        auto it = std::find_if(_phaseCallbacks.begin(), _phaseCallbacks.end(),
                               [id](const PhaseCallback& c) { return c.id == id; });
        if (it == _phaseCallbacks.end()) {
            continue;
        }
        std::function<void()> callback = it->callback; // the entry may move while it runs
        const std::string name = it->name;
        detail::InvokeGuarded([&] { return "the " + name + " phase callback"; }, callback);
    }
    // The scene swap comes after the due removals and the callbacks of this phase, so neither sees
    // a half-replaced scene.
    if (phase == FramePhase::Removal) {
        RunSceneLoad();
    }
}

void World::RunStarts() {
    std::vector<Component*> pending;
    // Taking the list away leaves _pendingStart empty, so a Start can attach components without
    // disturbing this loop. Destroy only queues, so the pointers taken here stay valid throughout.
    pending.swap(_pendingStart);
    for (Component* component : pending) {
        if (component->_started) {
            continue;
        }
        if (!component->_awake || !component->IsActiveAndEnabled() ||
            component->_gameObject->_removing) {
            // Set aside until it is active and enabled (RefreshEnabled brings it back): the
            // crowd's inactive parts would otherwise be looked at every frame.
            component->_startSetAside = true;
            continue;
        }
        // Set before the hook, so Start is called at most once for a component; RunUpdates also
        // requires it, so no Update comes before Start.
        component->_started = true;
        detail::InvokeHook(*component, "Start", [component] { component->Start(); });
    }
    // What a Start added or brought back waits for the next frame, in attachment order.
}

// Puts a component that RunStarts set aside back into the start queue. One still waiting there is
// not flagged, so it cannot be queued twice.
void World::BringBackToStart(Component& component) {
    if (!component._startSetAside) {
        return;
    }
    component._startSetAside = false;
    // Keeps the queue sorted by attachment number: with 3, 7 and 9 waiting, a returning 5 goes
    // between 3 and 7.
    const auto later = std::upper_bound(
        _pendingStart.begin(), _pendingStart.end(), &component,
        [](const Component* a, const Component* b) { return a->_attachment < b->_attachment; });
    _pendingStart.insert(later, &component);
}

std::size_t World::VisitedByUpdates() const {
    return _updateOrder.size();
}

void World::RunUpdates() {
    // A component attached by an Update lands past this count and is first considered next frame.
    // Access is by index because such an append can reallocate the vector.
    const std::size_t count = _updateOrder.size();
    bool learned = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _updateOrder[i];
        if (!component->_started || !component->IsActiveAndEnabled()) {
            continue;
        }
        detail::InvokeHook(*component, "Update", [component] { component->Update(); });
        // One flagged instance is enough to put its exact runtime class in the set, which
        // OnComponentAttached consults too. The insert reports true only for a class not yet
        // there, so the list is swept only when something new was learned, and only after the
        // loop, as erasing inside it would shift the indices.
        if (component->_reachedBaseUpdate) {
            learned |= _classesWithoutUpdate.insert(typeid(*component)).second;
        }
    }
    if (learned) {
        // Every component of such a class goes, the ones not yet started among them: a crowd's
        // renderers, colliders and bodies would otherwise be visited each frame for nothing.
        std::erase_if(_updateOrder, [this](const Component* component) {
            return _classesWithoutUpdate.contains(typeid(*component));
        });
    }
}

// --- Objects ----------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(GameObject::CreateKey{}, *this, std::move(name));
    GameObject& object = *owned;
    // The Transform is set up by hand and bypasses OnComponentAttached: it is already marked awake
    // and started, so it gets no Awake, Start or Update. The _components list owns it, as its
    // first entry, while _transform is a plain pointer to it.
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = &object;
    transform->_awake = true;
    transform->_started = true;
    object._transform = transform.get();
    object._components.push_back(std::move(transform));
    _objects.push_back(std::move(owned));
    if (parent != nullptr) {
        // Linked last, when the object is complete and listed, because SetParent also refreshes
        // activation. Local values are kept, so the new object sits at the parent's origin. If the
        // parent is being removed, SetParent refuses and the object stays a root.
        object._transform->SetParent(parent, false);
    }
    return object;
}

// Only queues the removal; the object stays usable until a Removal phase finds it due. A delay of
// 0.5 asked for at time 2.0 is due at 2.5. The entry holds a Ref, so it lapses if the object is
// removed earlier by other means.
void World::Destroy(GameObject& object, double delaySeconds) {
    if (delaySeconds <= 0.0) {
        object._removalQueued = true;
    }
    _removals.push_back({Ref<GameObject>(object), {}, _clock.TimeAsDouble() + delaySeconds});
}

void World::Destroy(Component& component, double delaySeconds) {
    // The object keeps a plain pointer to its Transform and the hierarchy runs through it, so the
    // two must go together.
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        throw std::invalid_argument("the Transform of '" + component.Name() +
                                    "' cannot be removed on its own; remove the object");
    }
    if (delaySeconds <= 0.0) {
        component._removalQueued = true;
    }
    _removals.push_back({{}, Ref<Component>(component), _clock.TimeAsDouble() + delaySeconds});
}

void World::MarkSurvivesSceneLoad(GameObject& object) {
    // The mark goes on the root because RunSceneLoad looks only at roots: marking a child keeps
    // its whole tree.
    object.GetTransform().Root().GetGameObject()._survivesSceneLoad = true;
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> all;
    all.reserve(_objects.size());
    for (const auto& object : _objects) {
        all.push_back(object.get());
    }
    return all;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : _objects) {
        if (object->_transform->Parent() == nullptr) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& object : _objects) {
        // Objects are searched in creation order, and those inactive in the hierarchy are passed
        // over.
        if (object->ActiveInHierarchy() && object->CompareTag(tag)) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& object : _objects) {
        if (object->ActiveInHierarchy() && object->CompareTag(tag)) {
            found.push_back(object.get());
        }
    }
    return found;
}

// Stores the request for RunSceneLoad; a second one made before it runs replaces the first.
void World::RequestSceneLoad(std::string name, std::function<void(World&)> populate) {
    _pendingSceneName = std::move(name);
    _pendingScene = std::move(populate);
}

World::AwakeBatch::AwakeBatch(World& world)
    : _world(world) {
    ++_world._awakeBatchDepth;
}

World::AwakeBatch::~AwakeBatch() {
    // Batches nest: with two open the depth falls from 2 to 1 without effect, and reaching 0 wakes
    // everything gathered by both.
    if (--_world._awakeBatchDepth == 0) {
        _world.FlushAwakeBatch();
    }
}

void World::FlushAwakeBatch() {
    std::vector<Component*> pending;
    // The depth is 0 by now, so a component attached by one of these Awakes is awoken directly and
    // does not join this list.
    pending.swap(_pendingAwake);
    for (Component* component : pending) {
        // A component whose object has become inactive is dropped from the list; RefreshActivation
        // wakes it when the object becomes active.
        if (component != nullptr && !component->_awake &&
            component->_gameObject->ActiveInHierarchy()) {
            AwakeComponent(*component);
        }
    }
}

// --- Activation -------------------------------------------------------------------------------

bool World::IsActiveInHierarchy(const Component& component) const {
    return component._gameObject->_activeInHierarchy;
}

// Lists a parent before its children, depth first. RefreshActivation depends on this order.
void World::Collect(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object._transform->Children()) {
        Collect(child->GetGameObject(), out);
    }
}

// Recomputes activity for a subtree in two passes: first all the flags, then the hooks, so that a
// hook sees the final state of the whole subtree.
void World::RefreshActivation(GameObject& root) {
    std::vector<GameObject*> subtree;
    Collect(root, subtree);
    std::unordered_set<const GameObject*> deactivated;
    std::vector<GameObject*> activated;
    for (GameObject* object : subtree) {
        const Transform* parent = object->_transform->Parent();
        // The parent's flag is already up to date because Collect lists it earlier: when a root is
        // switched off, its child reads false here and goes off as well, although its own
        // _activeSelf stays true.
        const bool active = object->_activeSelf &&
                            (parent == nullptr || parent->GetGameObject()._activeInHierarchy);
        if (active == object->_activeInHierarchy) {
            continue;
        }
        if (active && object->_removing) {
            // Announced inactive, it would wake now and be freed without OnDestroy: it stays off
            // (its children with it), whether it or a live parent was switched on.
            Log::Error("'" + object->Name() + "' is being removed: it cannot be activated");
            continue;
        }
        object->_activeInHierarchy = active;
        if (active) {
            activated.push_back(object);
        } else {
            deactivated.insert(object);
        }
    }
    if (!deactivated.empty()) {
        // Routines of the deactivated objects stop before any OnDisable runs.
        _routines.StopWhere(
            [&](const Component& host) { return deactivated.contains(host._gameObject); });
    }
    for (GameObject* object : subtree) {
        const bool wasDeactivated = deactivated.contains(object);
        const bool wasActivated =
            std::find(activated.begin(), activated.end(), object) != activated.end();
        if (!wasDeactivated && !wasActivated) {
            continue;
        }
        // Index loop: a hook may add components to its own object.
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& component = *object->_components[i];
            // The first activation leads to Awake and then OnEnable, or is put off while a batch
            // is open. Components already awake need only the enable or disable notice.
            if (wasActivated && !component._awake) {
                if (_awakeBatchDepth > 0) {
                    _pendingAwake.push_back(&component);
                } else {
                    AwakeComponent(component);
                }
            } else {
                RefreshEnabled(component);
            }
        }
    }
}

// Compares the wanted state with the one last announced, so OnEnable and OnDisable alternate and
// repeated calls do nothing. A component not yet awake counts as disabled.
void World::RefreshEnabled(Component& component) {
    const bool want =
        component._awake && !component._gameObject->_removing && component.IsActiveAndEnabled();
    if (want == component._enabledNotified) {
        return;
    }
    // Recorded before the hook, so a nested call from inside it does not announce the same state
    // again.
    component._enabledNotified = want;
    if (want) {
        BringBackToStart(component);
        detail::InvokeHook(component, "OnEnable", [&] { component.OnEnable(); });
    } else {
        detail::InvokeHook(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

void World::OnComponentAttached(Component& component) {
    // A class already known to have no Update is kept out of the list from the start.
    if (!_classesWithoutUpdate.contains(typeid(component))) {
        _updateOrder.push_back(&component);
    }
    component._attachment = ++_attachments;
    _pendingStart.push_back(&component); // the latest attached: the list stays in order
    if (!component._gameObject->ActiveInHierarchy()) {
        return; // awoken when the object first becomes active
    }
    if (_awakeBatchDepth > 0) {
        _pendingAwake.push_back(&component);
    } else {
        AwakeComponent(component);
    }
}

void World::AwakeComponent(Component& component) {
    // Set before the hook, so an activation change made inside Awake cannot wake the component a
    // second time. RefreshEnabled follows, which puts OnEnable after Awake.
    component._awake = true;
    detail::InvokeHook(component, "Awake", [&] { component.Awake(); });
    RefreshEnabled(component);
}

RoutineHandle World::StartRoutine(Component& host, Routine routine) {
    const GameObject& object = *host._gameObject;
    // RemoveBatch stops the routines of its batch before it runs the hooks, so one started by an
    // object under removal would be left with a freed host. A refusal returns an empty handle.
    if (!object.ActiveInHierarchy() || object._removing || _shuttingDown) {
        Log::Error("Routine not started: '" + object.Name() +
                   (object._removing || _shuttingDown ? "' is being removed"
                                                      : "' is inactive in the hierarchy"));
        return {};
    }
    return _routines.Start(host, std::move(routine));
}

// --- Removal ----------------------------------------------------------------------------------

void World::RunRemovals() {
    // Each round handles what is due now, including removals queued by the hooks of the round
    // before.
    for (int round = 0; round < kMaxRemovalRounds && !_removals.empty(); ++round) {
        // For example, a removal asked for at 0.1 with a delay of 0.2 is due at
        // 0.30000000000000004; without the tolerance a clock reading 0.3 would miss it by a frame.
        const double now = _clock.TimeAsDouble() + kTimeTolerance;
        std::vector<GameObject*> objects;
        std::vector<Component*> components;
        std::vector<PendingRemoval> later;
        for (PendingRemoval& removal : _removals) {
            if (removal.dueTime > now) {
                later.push_back(std::move(removal));
            } else if (GameObject* object = removal.object.Get()) {
                objects.push_back(object);
            } else if (Component* component = removal.component.Get()) {
                components.push_back(component);
            }
        }
        // Swapped in before RemoveBatch, so what its hooks queue is added to the live list and not
        // lost.
        _removals.swap(later);
        // Entries that are merely waiting for their time must not use up the remaining rounds.
        if (objects.empty() && components.empty()) {
            break;
        }
        RemoveBatch(std::move(objects), std::move(components));
    }
}

// Works in strict steps: gather, mark, stop routines, run the hooks, purge the lists, unlink,
// free. During the hooks all members still exist, so an OnDestroy may use other objects of the
// batch.
void World::RemoveBatch(std::vector<GameObject*> objects, std::vector<Component*> components) {
    // The whole batch: every listed object with its children, and lone components of others.
    std::vector<GameObject*> batch;
    std::unordered_set<const GameObject*> inBatch;
    for (GameObject* object : objects) {
        if (inBatch.contains(object)) {
            continue;
        }
        std::vector<GameObject*> subtree;
        Collect(*object, subtree);
        for (GameObject* o : subtree) {
            // An object may be listed itself and again through its parent; the set keeps it in the
            // batch once, so its hooks run once.
            if (inBatch.insert(o).second) {
                batch.push_back(o);
            }
        }
    }
    std::vector<Component*> loneComponents;
    for (Component* component : components) {
        // A component whose object is in the batch goes with that object and is not handled
        // separately.
        if (!inBatch.contains(component->_gameObject) &&
            std::find(loneComponents.begin(), loneComponents.end(), component) ==
                loneComponents.end()) {
            loneComponents.push_back(component);
        }
    }

    std::unordered_set<const Component*> dying;
    for (GameObject* object : batch) {
        // All members are marked before the first hook runs, so SetParent, StartRoutine and
        // activation already refuse them there.
        object->_removing = true;
        object->_removalQueued = true;
        for (const auto& component : object->_components) {
            component->_removalQueued = true;
            dying.insert(component.get());
        }
    }
    for (Component* component : loneComponents) {
        component->_removalQueued = true;
        dying.insert(component);
    }
    _routines.StopWhere([&](const Component& host) { return dying.contains(&host); });

    // Mirrors what was announced: OnDisable only after an OnEnable still in force, OnDestroy only
    // if Awake ran. A component that never woke is freed silently.
    auto retire = [](Component& component) {
        if (component._enabledNotified) {
            component._enabledNotified = false;
            detail::InvokeHook(component, "OnDisable", [&] { component.OnDisable(); });
        }
        if (component._awake) {
            detail::InvokeHook(component, "OnDestroy", [&] { component.OnDestroy(); });
        }
    };
    for (GameObject* object : batch) {
        // A size snapshot: a component added by an OnDestroy is freed with its object unannounced.
        const std::size_t count = object->_components.size();
        for (std::size_t i = 0; i < count; ++i) {
            retire(*object->_components[i]);
        }
    }
    for (Component* component : loneComponents) {
        retire(*component);
    }

    // Everything announced; now free it. Handles read as gone from here on.
    for (GameObject* object : batch) {
        // Goes through the components again because hooks may have added some; these must be in
        // the set too, or the lists purged below would keep pointers to them.
        for (const auto& component : object->_components) {
            component->_lifeline->alive = false;
            dying.insert(component.get());
        }
        object->_lifeline->alive = false;
    }
    for (Component* component : loneComponents) {
        component->_lifeline->alive = false;
    }
    const auto gone = [&](const Component* c) { return dying.contains(c); };
    std::erase_if(_updateOrder, gone);
    std::erase_if(_pendingStart, gone);
    NullOut(_pendingAwake, dying);

    for (Component* component : loneComponents) {
        auto& owned = component->_gameObject->_components;
        // Erasing the owning pointer frees the component, while its object lives on.
        std::erase_if(owned, [component](const auto& c) { return c.get() == component; });
    }
    for (GameObject* object : batch) {
        Transform* parent = object->_transform->_parent;
        // Only a parent outside the batch survives, so only its child list needs repair. Links
        // inside the batch are cut before anything is freed, which makes the order of freeing
        // irrelevant.
        if (parent != nullptr && !inBatch.contains(parent->_gameObject)) {
            std::erase(parent->_children, object->_transform);
        }
        object->_transform->_parent = nullptr;
        object->_transform->_children.clear();
    }
    std::erase_if(_objects, [&](const auto& o) { return inBatch.contains(o.get()); });
}

void World::RunSceneLoad() {
    if (!_pendingScene) {
        return;
    }
    // Moved out and cleared first, so a load requested by populate itself is kept for the next
    // frame.
    std::function<void(World&)> populate = std::move(_pendingScene);
    _pendingScene = nullptr;
    std::vector<GameObject*> leaving;
    for (GameObject* root : RootObjects()) {
        if (!root->_survivesSceneLoad) {
            leaving.push_back(root);
        }
    }
    // The leaving objects have run their hooks and are freed before the new scene is built, so the
    // two never coexist.
    RemoveBatch(std::move(leaving), {});
    _sceneName = std::move(_pendingSceneName);
    // A scene that fails half-built keeps what was built; the frame, like every other, ends.
    detail::InvokeGuarded([&] { return "the load of scene '" + _sceneName + "'"; },
                          [&] { populate(*this); });
}

// --- Servers ----------------------------------------------------------------------------------

Server* World::FindServerByType(std::type_index type) const {
    for (const auto& [key, server] : _servers) {
        // The key must match exactly: asking for a base class does not find a server stored under
        // a derived type. The world keeps ownership of what is returned.
        if (key == type) {
            return server.get();
        }
    }
    return nullptr;
}

} // namespace pulley
