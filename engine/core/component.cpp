/*
 * Reaches the world through the object the component is attached to, so none of these accessors
 * can be used before _gameObject is set. Routine calls go on to the world with the component as
 * host, and a changed enabled flag is handed to the world to act on.
 */
#include "engine/core/component.h"

#include "engine/core/hook_guard.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

namespace pulley {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

World& Component::GetWorld() const {
    return _gameObject->GetWorld();
}

const Clock& Component::GetClock() const {
    return GetWorld().GetClock();
}

Random& Component::GetRandom() const {
    return GetWorld().GetRandom();
}

const std::string& Component::Name() const {
    return _gameObject->Name();
}

const std::vector<std::unique_ptr<Component>>& Component::ObjectComponents() const {
    return _gameObject->Components();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetWorld().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    GetWorld().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    // Hosts are compared by address, so routines of other components on the same object keep
    // running.
    GetWorld().Routines().StopWhere([this](const Component& host) { return &host == this; });
}

bool Component::IsActiveAndEnabled() const {
    return _gameObject->ActiveInHierarchy() && IsEnabled();
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Stored before the refresh, because RefreshEnabled is given just the component and has to
    // find the new state there.
    _enabled = enabled;
    GetWorld().RefreshEnabled(*this);
}

void ComponentHooks::TriggerEnter(Component& component, Collider& other) {
    detail::InvokeHook(component, "OnTriggerEnter", [&] { component.OnTriggerEnter(other); });
}

} // namespace pulley
