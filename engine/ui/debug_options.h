// DebugOptions: the in-game debug options panel's model.
//
// Game code registers containers of named action options; the window backend's debug panel
// lists them by category (sorted by name), then by sort priority, then by name, and runs an
// option when it is clicked. Tests run an option by name. A container's options disappear when
// it is unregistered or destroyed.
//
//   auto& options = world.GetServer<DebugOptions>();
//   _container = options.CreateContainer();
//   _container->AddAction("Cube", "Cube Clic", 0, [this] { CubeClic(); });
//   ...
//   _container.reset();   // or options.Unregister(*_container)
#pragma once

#include "engine/core/world.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class DebugOptions;

struct DebugAction {
    std::string category;
    std::string name;
    int sortPriority = 0;
    std::function<void()> action;
};

/// A group of options added and removed together (one per owner).
class DebugOptionContainer {
public:
    ~DebugOptionContainer();
    DebugOptionContainer(const DebugOptionContainer&) = delete;
    DebugOptionContainer& operator=(const DebugOptionContainer&) = delete;

    void AddAction(std::string category, std::string name, int sortPriority,
                   std::function<void()> action);
    const std::vector<DebugAction>& Actions() const { return _actions; }
    /// Removes the options from the panel (the container keeps them; Register shows them again).
    void Unregister();
    bool IsRegistered() const { return _owner != nullptr; }

private:
    friend class DebugOptions;
    DebugOptionContainer() = default;
    DebugOptions* _owner = nullptr;
    std::vector<DebugAction> _actions;
};

class DebugOptions : public Server {
public:
    DebugOptions() = default;
    ~DebugOptions() override;

    /// A new container, registered with the panel.
    std::shared_ptr<DebugOptionContainer> CreateContainer();
    void Register(DebugOptionContainer& container);
    void Unregister(DebugOptionContainer& container);

    /// Every registered option in panel order (category, sort priority, name).
    std::vector<const DebugAction*> Actions() const;
    /// Runs the first option (in panel order) with this name, optionally in this category;
    /// returns false when there is none.
    bool Invoke(std::string_view name, std::string_view category = {});

private:
    std::vector<DebugOptionContainer*> _containers;
};

} // namespace pulley
