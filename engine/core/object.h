// GameObject: a named scene object with a tag, a layer, an active flag, a Transform and
// components. Objects are created and owned by a World; keep Ref<GameObject> across frames.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class World;

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    /// Default "Untagged".
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    /// Collision layer 0..31 (default 0); throws std::out_of_range outside it.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    /// The object's own flag.
    bool ActiveSelf() const { return _activeSelf; }
    /// Its own flag and every parent's: only such objects get updates and run routines.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Deactivating stops every routine hosted on this object and its children. Activating an
    /// object inside its removal batch is refused with an error log.
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    World& GetWorld() const { return *_world; }

    /// Adds a component; it is awoken at once if the object is active in the hierarchy.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& AttachComponent(std::unique_ptr<Component> component);

    /// The first component of type T (or derived), or nullptr.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// This object, then its children depth-first in order; inactive objects are skipped unless
    /// includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object, then its parents upwards; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// Destroy was called and the removal is due at the end of the current frame (or is under
    /// way); the object still answers until then.
    bool IsRemovalQueued() const { return _removalQueued; }
    bool SurvivesSceneLoad() const { return _survivesSceneLoad; }

    std::shared_ptr<const Lifeline> GetLifeline() const { return _lifeline; }

private:
    friend class World;
    friend class Transform;
    struct CreateKey {};

public:
    GameObject(CreateKey, World& world, std::string name);

private:
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _removalQueued = false;
    bool _removing = false; // inside its removal batch
    bool _survivesSceneLoad = false;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::shared_ptr<Lifeline> _lifeline = std::make_shared<Lifeline>();
};

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : _components) {
        if (auto* found = dynamic_cast<T*>(component.get())) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : _components) {
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            found.push_back(typed);
        }
    }
    return found;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
    if (!includeInactive && !_activeInHierarchy) {
        return;
    }
    for (const auto& component : _components) {
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            out.push_back(typed);
            if (firstOnly) {
                return;
            }
        }
    }
    for (Transform* child : _transform->Children()) {
        child->GetGameObject().CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) {
            return;
        }
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, false);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = _transform; t != nullptr; t = t->Parent()) {
        const GameObject& object = t->GetGameObject();
        if (!includeInactive && !object.ActiveInHierarchy()) {
            continue;
        }
        if (T* found = object.GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

} // namespace pulley
