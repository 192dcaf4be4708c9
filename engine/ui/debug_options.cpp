/*
 * Collects named actions from containers into a registry that lists them in sorted order and runs
 * one by name. Registry and container point at each other with raw pointers, and each destructor
 * clears the other side's link, so either may be destroyed first.
 */
#include "engine/ui/debug_options.h"

#include <algorithm>

namespace pulley {

DebugOptionContainer::~DebugOptionContainer() {
    Unregister();
}

void DebugOptionContainer::AddAction(std::string category, std::string name, int sortPriority,
                                     std::function<void()> action) {
    _actions.push_back({std::move(category), std::move(name), sortPriority, std::move(action)});
}

void DebugOptionContainer::Unregister() {
    if (_owner != nullptr) {
        _owner->Unregister(*this);
    }
}

DebugOptions::~DebugOptions() {
    for (DebugOptionContainer* container : _containers) {
        container->_owner = nullptr;
    }
}

std::shared_ptr<DebugOptionContainer> DebugOptions::CreateContainer() {
    // The registry does not share ownership: once the last shared_ptr is dropped, the container
    // unregisters itself.
    std::shared_ptr<DebugOptionContainer> container(new DebugOptionContainer());
    Register(*container);
    return container;
}

void DebugOptions::Register(DebugOptionContainer& container) {
    if (container._owner == this) {
        return;
    }
    // Leaving the previous registry first keeps a container in at most one list; the check above
    // prevents a duplicate entry in this one.
    container.Unregister();
    container._owner = this;
    _containers.push_back(&container);
}

void DebugOptions::Unregister(DebugOptionContainer& container) {
    if (container._owner != this) {
        return;
    }
    container._owner = nullptr;
    std::erase(_containers, &container);
}

std::vector<const DebugAction*> DebugOptions::Actions() const {
    std::vector<const DebugAction*> actions;
    for (const DebugOptionContainer* container : _containers) {
        for (const DebugAction& action : container->_actions) {
            // Points into the container, so the result must not be used after that container is
            // destroyed.
            actions.push_back(&action);
        }
    }
    // Category outranks priority and priority outranks name; full ties stay in registration order.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const DebugAction* a, const DebugAction* b) {
                         if (a->category != b->category) {
                             return a->category < b->category;
                         }
                         if (a->sortPriority != b->sortPriority) {
                             return a->sortPriority < b->sortPriority;
                         }
                         return a->name < b->name;
                     });
    return actions;
}

bool DebugOptions::Invoke(std::string_view name, std::string_view category) {
    for (const DebugAction* action : Actions()) {
        // An empty category accepts any, so the first action of that name in sorted order wins.
        if (action->name == name && (category.empty() || action->category == category)) {
            // A copy: the action may remove its own container.
            std::function<void()> run = action->action;
            run();
            // Returning at once matters, as the action may have left the remaining pointers
            // dangling.
            return true;
        }
    }
    return false;
}

} // namespace pulley
