// Component and Behaviour: the pieces of behaviour attached to a scene object.
//
// Hooks, called by the world (never call them yourself):
//   Awake      once, when the component exists and its object is first active in the hierarchy
//              (after every field of a template copy has been set and its references resolved);
//   OnEnable   after Awake, and whenever it becomes active and enabled again;
//   Start      once, in the start phase of the first frame in which it is active and enabled;
//   Update     every frame in which it is started, active and enabled, in creation order (the
//              world stops visiting components whose class does not override it);
//   OnTriggerEnter  when a physics trigger contact involving its object starts;
//   OnDisable  when it stops being active and enabled (also before removal);
//   OnDestroy  at the end of the frame it is removed in, if it was awake.
// An exception escaping a hook is logged as an error and ends that call only.
#pragma once

#include "engine/core/ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pulley {

class Clock;
class Collider;
class GameObject;
class Random;
class Routine;
class RoutineHandle;
class Transform;
class World;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const Clock& GetClock() const;
    Random& GetRandom() const;
    /// The object's name.
    const std::string& Name() const;

    /// The first component of this object of type T (or derived), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : ObjectComponents()) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }

    /// Runs the routine's first step now and resumes it once per frame after that. Refused (an
    /// error is logged, the routine never runs, the handle is not running) when the object is
    /// inactive in the hierarchy or being removed. Declared only: code that starts, stops or
    /// keeps routines includes engine/core/routine.h.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    /// Stops every routine this component hosts.
    void StopAllRoutines();

    /// Behaviours can be switched off; plain components always count as enabled.
    virtual bool IsEnabled() const { return true; }
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return _awake; }
    bool IsStarted() const { return _started; }

    std::shared_ptr<const Lifeline> GetLifeline() const { return _lifeline; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class World;
    friend class GameObject;
    friend struct ComponentHooks;

    /// Overrides may be declared at any access. Reached only by a component whose class has no
    /// Update of its own (it is private so that no override can call it), which tells the world
    /// that no component of that class needs visiting each frame.
    virtual void Update() { _reachedBaseUpdate = true; }

    /// The object's components; out of line so that this header needs no complete GameObject.
    const std::vector<std::unique_ptr<Component>>& ObjectComponents() const;

    GameObject* _gameObject = nullptr;
    std::shared_ptr<Lifeline> _lifeline = std::make_shared<Lifeline>();
    bool _awake = false;
    bool _started = false;
    bool _enabledNotified = false; // OnEnable was called and OnDisable not yet
    bool _removalQueued = false;
    bool _reachedBaseUpdate = false;
    bool _startSetAside = false;   // waits, out of the world's start list, to be active and enabled
    std::uint64_t _attachment = 0; // the world's count of attached components when it joined
};

/// A component that can be switched off: a disabled behaviour gets no Start or Update (its
/// routines keep running).
class Behaviour : public Component {
public:
    bool IsEnabled() const override { return _enabled; }
    void SetEnabled(bool enabled);

private:
    bool _enabled = true;
};

/// How servers deliver hooks: each call is guarded so that an exception is logged and ends only
/// that call.
struct ComponentHooks {
    static void TriggerEnter(Component& component, Collider& other);
};

} // namespace pulley
