/*
 * Applies the GameObject changes that involve its World or can be refused: SetActive and
 * AttachComponent change the object first and then notify the World, while a bad layer, a null
 * component or a second Transform throws before anything changes.
 */
#include "engine/core/object.h"

#include "engine/core/world.h"

#include <stdexcept>

namespace pulley {

GameObject::GameObject(CreateKey, World& world, std::string name)
    : _world(&world)
    , _name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("layer " + std::to_string(layer) + " of '" + _name +
                                "' is outside 0..31");
    }
    _layer = layer;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    _world->RefreshActivation(*this);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (!component) {
        throw std::invalid_argument("cannot attach a null component to '" + _name + "'");
    }
    // The dynamic_cast also catches types derived from Transform.
    if (dynamic_cast<Transform*>(component.get()) != nullptr) {
        throw std::invalid_argument("'" + _name + "' already has its Transform");
    }
    component->_gameObject = this;
    // Taken before the move, which leaves `component` null; the heap object itself stays put.
    Component& attached = *component;
    _components.push_back(std::move(component));
    _world->OnComponentAttached(attached);
    return attached;
}

} // namespace pulley
