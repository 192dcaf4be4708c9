/*
 * Keeps component types in a map sorted by name, so Find can look up a string_view directly and
 * Names lists them in a stable order.
 */
#include "engine/core/component_registry.h"

#include "engine/core/component.h"

#include <stdexcept>

namespace pulley {

ComponentRegistry::~ComponentRegistry() = default;

void ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    // Copied before type is moved away, since the map key and the error text both need it.
    const std::string name = type->name;
    if (!_types.emplace(name, std::move(type)).second) {
        throw std::logic_error("component type '" + name + "' is registered twice");
    }
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = _types.find(name);
    return it != _types.end() ? it->second.get() : nullptr;
}

std::string ComponentRegistry::Names() const {
    std::string names;
    for (const auto& [name, type] : _types) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return names.empty() ? std::string("none") : names;
}

} // namespace pulley
